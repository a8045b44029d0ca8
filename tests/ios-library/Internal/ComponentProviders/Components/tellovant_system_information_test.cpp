/*
 * Checks the values the library reports about app, device, network and SDK. Most tests set a
 * device profile, a reachability override or a temporary app container and then read the result
 * through static functions or the components built on them. Tables of input and expected output
 * cover the conversions and their limits. The session test goes through the resolver, to see the
 * sources arrive together in one object. Profile, override and registered classes are shared by
 * the process, so the fixture resets them after a test.
 */
#include "ios-library/Internal/ComponentProviders/Components/tellovant_system_information.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "hostkit/advertising_identifier_manager.h"
#include "hostkit/device.h"
#include "hostkit/file_manager.h"
#include "hostkit/network_reachability.h"
#include "hostkit/runtime_classes.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_fingerprint_component.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_meta_data_reader_component.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_super_properties_component.h"
#include "ios-library/Internal/Injection/tellovant_component_helper.h"
#include "sdk/internal/core/super_properties.h"
#include "sdk/internal/generated/tellovant_build_config.h"
#include "sdk/internal/l10n/localization_app_repo.h"
#include "tests/support/injection_scoped_default_injector.h"
#include "tests/support/temporary_app_container.h"

namespace tellovant::ios {
namespace {

namespace fs = std::filesystem;
using hostkit::Device;
using hostkit::DeviceProfile;
using hostkit::NetworkReachability;
using hostkit::RadioAccessTechnology;
using Info = TellovantSystemInformation;

class FixedAdvertisingIdentifier final : public hostkit::AdvertisingIdentifierManager {
 public:
  explicit FixedAdvertisingIdentifier(std::optional<std::string> identifier) : identifier_(std::move(identifier)) {}
  // Returning nullopt is one of the tested cases: the framework is present but has no identifier
  // to give.
  std::optional<std::string> advertisingIdentifier() override { return identifier_; }

 private:
  std::optional<std::string> identifier_;
};

class TellovantSystemInformationTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Device::setProfile({});
    NetworkReachability::setStatusOverride(std::nullopt);
    // Without this the class would stay registered, and tests that expect an empty identifier
    // would find one.
    hostkit::RuntimeClasses::unregisterClass(Info::ADVERTISING_IDENTIFIER_MANAGER_CLASS);
  }
};

TEST_F(TellovantSystemInformationTest, TheSettingsReaderFollowsThePlatformsConversions) {
  test_support::TemporaryAppContainer app({{"CFBundleDisplayName", std::string("Shop")},
                                           {"flag.false", false},
                                           {"flag.text", std::string("YES")},
                                           {"flag.zeroText", std::string("0")},
                                           {"flag.number", int64_t{2}},
                                           {"number", int64_t{42}},
                                           {"number.text", std::string(" -17 apples")},
                                           {"number.huge", int64_t{1} << 40},
                                           {"real", 2.9}});
  TellovantMetaDataReaderComponent reader;
  EXPECT_EQ(reader.getAppName(), "Shop");
  EXPECT_EQ(reader.getString("CFBundleDisplayName"), "Shop");
  // Strings are not converted from numbers: a key that holds an integer reads as absent.
  EXPECT_EQ(reader.getString("number"), std::nullopt);
  EXPECT_EQ(reader.getString("missing"), std::nullopt);

  // Columns are key, fallback and expected value. The fallback counts for a missing key alone:
  // "Shop" is present but not a yes-value, so it gives false although the fallback is true. The
  // number 2 counts as true.
  const std::vector<std::tuple<std::string, bool, bool>> flags{
      {"missing", true, true},      {"missing", false, false},       {"flag.false", true, false},
      {"flag.text", false, true},   {"flag.zeroText", true, false},  {"flag.number", false, true},
      {"CFBundleDisplayName", true, false}};
  for (const auto& [key, fallback, expected] : flags) {
    EXPECT_EQ(reader.getBoolean(key, fallback), expected) << key << " default " << fallback;
  }
  // Text is read up to the first character that does not fit, so " -17 apples" gives -17. The
  // value 1 << 40 is 1099511627776 and is held at the 32-bit maximum, 2147483647; 2.9 loses its
  // fraction and becomes 2. The missing key gives the fallback 7.
  const std::vector<std::tuple<std::string, int32_t>> numbers{
      {"number", 42}, {"number.text", -17}, {"number.huge", 2147483647}, {"real", 2}, {"flag.false", 0},
      {"missing", 7}};
  for (const auto& [key, expected] : numbers) EXPECT_EQ(reader.getInt(key, 7), expected) << key;
}

TEST_F(TellovantSystemInformationTest, TheCarrierIsEmptyWithoutOneOrForTheSimulatorsPlaceholder) {
  // No carrier and the placeholder "Carrier" both become an empty string, so callers have one
  // value for "none".
  for (const auto& [carrier, expected] : std::vector<std::pair<std::optional<std::string>, std::string>>{
           {std::nullopt, ""}, {"Carrier", ""}, {"Vodafone", "Vodafone"}}) {
    DeviceProfile profile;
    profile.carrierName = carrier;
    Device::setProfile(profile);
    EXPECT_EQ(Info::carrier(), expected) << carrier.value_or("none");
  }
}

TEST_F(TellovantSystemInformationTest, TheAdvertisingIdentifierIsEmptyUnlessTheFrameworkGivesARealOne) {
  EXPECT_EQ(Info::deviceIdfa(), "");  // no framework at run time
  for (const auto& [identifier, expected] : std::vector<std::pair<std::optional<std::string>, std::string>>{
           {std::string(Info::ZERO_ADVERTISING_IDENTIFIER), ""},
           {std::nullopt, ""},
           {"6D92078A-8246-4BA4-AE5B-76104861E7DC", "6D92078A-8246-4BA4-AE5B-76104861E7DC"}}) {
    // The class is registered under the name the library looks up at run time, and each round
    // replaces the identifier of the previous one.
    hostkit::RuntimeClasses::registerClass<hostkit::AdvertisingIdentifierManager>(
        std::string(Info::ADVERTISING_IDENTIFIER_MANAGER_CLASS),
        std::make_shared<FixedAdvertisingIdentifier>(identifier));
    EXPECT_EQ(Info::deviceIdfa(), expected);
  }
}

TEST_F(TellovantSystemInformationTest, ABundleModifiedWithinSixtySecondsOfTheInstallIsANewInstall) {
  test_support::TemporaryAppContainer app;
  const double created = hostkit::FileManager::creationDate(app.container()->documentsDirectory());
  // A missing date would make the offsets below meaningless, so the test stops here if there is
  // none.
  ASSERT_GT(created, 0);
  auto touchBundle = [&](double offset) {
    const double when = created + offset;
    // Splits the time into whole seconds and a remainder in nanoseconds, as timespec requires:
    // 100.5 becomes 100 and 500000000. floor keeps the remainder from being negative.
    const auto seconds = static_cast<time_t>(std::floor(when));
    // The first entry is the access time, the second the modification time. Just the second
    // carries the fraction, as it is the one being tested.
    const struct timespec times[2] = {{seconds, 0}, {seconds, static_cast<long>((when - std::floor(when)) * 1e9)}};
    // Inside a lambda a failed assertion leaves the lambda alone, so the loop below would go on,
    // with the failure recorded.
    ASSERT_EQ(::utimensat(AT_FDCWD, app.bundlePath().c_str(), times, 0), 0);
  };
  // A bundle older than its container was installed with it (the first run made the container).
  for (const auto& [offset, fresh] : std::vector<std::pair<double, bool>>{
           {60, true}, {60.5, true}, {61, false}, {-61, true}, {-600, true}, {86400, false}}) {
    touchBundle(offset);
    EXPECT_EQ(Info::isNewInstall(), fresh) << offset;
  }
  // Without a bundle date the creation date stands in.
  fs::remove_all(app.bundlePath());
  // With the creation date in place of the bundle's, the difference is 0, which is within the
  // limit.
  EXPECT_TRUE(Info::isNewInstall());
}

TEST_F(TellovantSystemInformationTest, TheNetworkTypeIsMobileOnlyOverTheCellularNetwork) {
  struct Case {
    NetworkReachability::Status status;
    std::optional<std::string> technology;
    std::string type;
    // nullopt means there is no cellular network to describe, "UNKNOWN" that there is one whose
    // technology could not be told.
    std::optional<std::string> subtype;
  };
  // The first two rows set LTE on purpose: the technology is ignored unless the connection is
  // cellular. Having no network at all is also reported as "WIFI", so this value does not prove a
  // connection.
  for (const auto& test : std::vector<Case>{
           {NetworkReachability::Status::NotReachable, "LTE", "WIFI", std::nullopt},
           {NetworkReachability::Status::ReachableViaWiFi, "LTE", "WIFI", std::nullopt},
           {NetworkReachability::Status::ReachableViaWWAN, std::string(RadioAccessTechnology::WCDMA), "MOBILE", "3G"},
           {NetworkReachability::Status::ReachableViaWWAN, std::nullopt, "MOBILE", "UNKNOWN"}}) {
    NetworkReachability::setStatusOverride(test.status);
    DeviceProfile profile;
    profile.radioAccessTechnology = test.technology;
    Device::setProfile(profile);
    EXPECT_EQ(Info::networkType(), test.type);
    EXPECT_EQ(Info::networkSubType(), test.subtype);
    // The component has to agree with the static functions, since it is the way other code
    // receives these two values.
    auto information = TellovantSuperPropertiesComponent().getDeviceNetworkInformation();
    EXPECT_EQ(information->getNetworkType(), test.type);
    EXPECT_EQ(information->getNetworkSubType(), test.subtype);
  }
}

TEST_F(TellovantSystemInformationTest, RadioTechnologiesHaveShortNames) {
  // The plain CDMA technology and the three EVDO revisions share the name "CDMA". A name outside
  // the table, like "NR", gives "UNKNOWN", the same as a missing one.
  const std::vector<std::pair<std::string_view, std::string>> names{
      {RadioAccessTechnology::LTE, "LTE"},          {RadioAccessTechnology::WCDMA, "3G"},
      {RadioAccessTechnology::EDGE, "EDGE"},        {RadioAccessTechnology::GPRS, "GPRS"},
      {RadioAccessTechnology::HSDPA, "HSDPA"},      {RadioAccessTechnology::HSUPA, "HSUPA"},
      {RadioAccessTechnology::CDMA_1X, "CDMA"},     {RadioAccessTechnology::CDMA_EVDO_REV0, "CDMA"},
      {RadioAccessTechnology::CDMA_EVDO_REVA, "CDMA"}, {RadioAccessTechnology::CDMA_EVDO_REVB, "CDMA"},
      {RadioAccessTechnology::EHRPD, "EHRPD"},      {"NR", "UNKNOWN"}};
  for (const auto& [technology, shortName] : names) {
    EXPECT_EQ(Info::shortNameOfTechnologyName(std::string(technology)), shortName) << technology;
  }
  EXPECT_EQ(Info::shortNameOfTechnologyName(std::nullopt), "UNKNOWN");
}

TEST_F(TellovantSystemInformationTest, TheFingerprintGivesTheScreenInPhysicalPixels) {
  DeviceProfile profile;
  // Points times scale, with the fraction cut off: 320.5 * 2 is 641 and 568.9 * 2 is 1137.8, which
  // gives 1137 and not 1138.
  profile.screen = hostkit::Screen{320.5, 568.9, 2};
  profile.systemVersion = "16.4";
  profile.machine = "iPhone15,2";
  Device::setProfile(profile);
  TellovantFingerprintComponent fingerprint;
  EXPECT_EQ(fingerprint.getScreenWidth(), 641);
  EXPECT_EQ(fingerprint.getScreenHeight(), 1137);
  EXPECT_EQ(fingerprint.getDensity(), 2.0f);
  EXPECT_EQ(fingerprint.getOperatingSystemName(), "iOS");
  EXPECT_EQ(fingerprint.getOperatingSystemVersion(), "16.4");
  EXPECT_EQ(fingerprint.getDeviceBrand(), "Apple");
  EXPECT_EQ(fingerprint.getDeviceModel(), "iPhone15,2");
}

TEST_F(TellovantSystemInformationTest, TheSessionPropertiesComeFromTheAppTheDeviceAndTheSdk) {
  test_support::TemporaryAppContainer app({{"CFBundleIdentifier", std::string("com.example.shop")},
                                           {"CFBundleDisplayName", std::string("Shop")},
                                           {"CFBundleShortVersionString", std::string("2.1")},
                                           {"CFBundleVersion", std::string("210")},
                                           {"tellovant.sdk.Runtime", std::string("UNITY")},
                                           {"tellovant.sdk.RuntimeVersion", std::string("2022.3")}});
  DeviceProfile profile;
  // The first entry is the one reported, with its region and capital letters kept.
  profile.preferredLanguages = std::vector<std::string>{"pt-BR", "en"};
  profile.timeZone = "America/Sao_Paulo";
  profile.carrierName = "Vivo";
  profile.machine = "iPhone14,7";
  profile.systemVersion = "17.1";
  Device::setProfile(profile);
  // Declared before the resolver, so it is destroyed after it at the end of the test.
  test_support::InjectionScopedDefaultInjector scoped(nullptr);
  auto resolver = TellovantComponentHelper::registerComponents();
  auto properties = resolver->getComponent<sdk::internal::core::SuperProperties>();
  // Shows that the resolver supplies the platform's implementation; the checks after it go through
  // the common interface.
  ASSERT_NE(std::dynamic_pointer_cast<TellovantSuperPropertiesComponent>(properties), nullptr);

  EXPECT_EQ(properties->getOperatingSystemName(), sdk::internal::core::OperationSystem::IOS);
  EXPECT_EQ(properties->getAppName(), "Shop");
  EXPECT_EQ(properties->getAppPackageName(), "com.example.shop");
  EXPECT_EQ(properties->getOperatingSystemVersion(), "17.1");
  EXPECT_EQ(properties->getAppVersionName(), "2.1");
  EXPECT_EQ(properties->getAppVersionCode(), "210");
  EXPECT_EQ(properties->getSdkVersion(), std::string(sdk::internal::generated::TellovantBuildConfig::SDK_VERSION));
  EXPECT_EQ(properties->getSdkRuntime(), "UNITY");
  EXPECT_EQ(properties->getSdkRuntimeVersion(), "2022.3");
  // The settings above name no wrapper version, and its absence reads as an empty string.
  EXPECT_EQ(properties->getSdkWrapperVersion(), "");
  EXPECT_EQ(properties->getTimeZone(), "America/Sao_Paulo");
  EXPECT_EQ(properties->getDeviceLanguageCode(), "pt-BR");
  EXPECT_EQ(properties->getCarrier(), "Vivo");
  EXPECT_EQ(properties->getManufacturer(), "Apple");
  EXPECT_EQ(properties->getModel(), "iPhone14,7");
  // Empty because this test registers no advertising identifier class.
  EXPECT_EQ(properties->getDeviceIdfa(), "");
  EXPECT_EQ(properties->getDeviceIdfv(), Device::identifierForVendor());
  EXPECT_FALSE(properties->isDeviceJailbroken());

  const auto now = std::time(nullptr);
  EXPECT_LE(std::abs(properties->getCurrentTimestamp() - now), 2);
  // The local time is text holding seconds, hence the conversion. Two seconds of tolerance cover a
  // clock that ticks between the calls.
  EXPECT_LE(std::abs(std::stoll(*properties->getLocalTime()) - now), 2);
  EXPECT_GT(properties->getSystemUpTime(), 0);

  EXPECT_EQ(properties->getSdkLanguage(), "en");  // the facade's language before one is stored
  // The same properties object returns the new code afterwards, so the language is looked up on
  // each call and not fixed when the object is made.
  resolver->getRepository<sdk::internal::l10n::LocalizationAppRepo>()->setUserLanguageCode("pt-br");
  EXPECT_EQ(properties->getSdkLanguage(), "pt-br");
}

TEST_F(TellovantSystemInformationTest, RuntimeSettingsHaveDefaults) {
  test_support::TemporaryAppContainer app;
  auto reader = std::make_shared<TellovantMetaDataReaderComponent>();
  EXPECT_EQ(Info::sdkRuntime(reader), "NATIVE");
  EXPECT_EQ(Info::sdkRuntimeVersion(reader), "");
  // A null reader is accepted and treated like a setting that is not there.
  EXPECT_EQ(Info::sdkWrapperVersion(nullptr), "");
  EXPECT_EQ(Info::appName(), std::nullopt);
  DeviceProfile noLanguages;
  // An empty list, not an unset one: it must lead to nullopt instead of a read past the end.
  noLanguages.preferredLanguages = std::vector<std::string>{};
  Device::setProfile(noLanguages);
  EXPECT_EQ(Info::deviceLanguageCode(), std::nullopt);
}

}  // namespace
}  // namespace tellovant::ios
