/*
 * Checks what Device reports about the host: languages, time zone, system values, version
 * comparison and the vendor identifier. Some tests steer the answers through environment
 * variables, others install a DeviceProfile whose fields replace the real values. The profile is
 * static state shared by the tests, so the fixture clears it after each one.
 */
#include "hostkit/device.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <optional>
#include <string>
#include <vector>

#include "hostkit/file_manager.h"
#include "tests/support/file_mode.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temporary_app_container.h"

namespace tellovant::hostkit {
namespace {

using test_support::ScopedEnvironment;

class DeviceTest : public ::testing::Test {
 protected:
  // Without this reset, a version such as "17.2" would still be reported in the next test run by
  // the same process.
  void TearDown() override { Device::setProfile({}); }
};

TEST_F(DeviceTest, LocaleNamesReadAsLanguageTags) {
  // The encoding after the dot and the modifier after @ are dropped and the underscore becomes a
  // hyphen; C and POSIX name no language, and a name with a space is refused.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
      {"pt_BR.UTF-8", "pt-BR"}, {"en_US", "en-US"},    {"de", "de"},          {"sr_RS@latin", "sr-RS"},
      {"C", std::nullopt},      {"C.UTF-8", std::nullopt}, {"POSIX", std::nullopt}, {"", std::nullopt},
      {"en US", std::nullopt}};
  for (const auto& [locale, tag] : cases) {
    EXPECT_EQ(Device::languageTagOfLocale(locale), tag) << locale;
  }
}

TEST_F(DeviceTest, PreferredLanguagesFollowTheEnvironmentInPriorityOrder) {
  ScopedEnvironment language("LANGUAGE", "fr_FR:de::C");
  ScopedEnvironment all("LC_ALL", std::nullopt);
  ScopedEnvironment messages("LC_MESSAGES", "de_DE.UTF-8");
  ScopedEnvironment lang("LANG", "fr_FR.UTF-8");
  // LANGUAGE gives fr-FR and de, its empty entry and C being skipped; LC_MESSAGES then adds de-DE,
  // and the fr-FR of LANG is not listed a second time.
  EXPECT_EQ(Device::preferredLanguages(), (std::vector<std::string>{"fr-FR", "de", "de-DE"}));

  // LC_ALL is still unset from above, so C.UTF-8 in LANG is all that remains, and it yields no
  // tag.
  ScopedEnvironment none("LANGUAGE", std::nullopt);
  ScopedEnvironment plain("LC_MESSAGES", std::nullopt);
  ScopedEnvironment posix("LANG", "C.UTF-8");
  EXPECT_TRUE(Device::preferredLanguages().empty());
}

TEST_F(DeviceTest, TheTimeZoneComesFromTzInEitherForm) {
  {
    ScopedEnvironment tz("TZ", ":Europe/Amsterdam");
    EXPECT_EQ(Device::timeZoneName(), "Europe/Amsterdam");
  }
  {
    ScopedEnvironment tz("TZ", "/usr/share/zoneinfo/Asia/Tokyo");
    EXPECT_EQ(Device::timeZoneName(), "Asia/Tokyo");
  }
  // Here the name depends on the machine, so only its presence can be checked.
  ScopedEnvironment unset("TZ", std::nullopt);
  EXPECT_FALSE(Device::timeZoneName().empty());
}

TEST_F(DeviceTest, RealValuesComeFromLinuxAndTheProfileReplacesThem) {
  struct utsname system {};
  ASSERT_EQ(::uname(&system), 0);
  EXPECT_EQ(Device::machine(), system.machine);
  EXPECT_EQ(Device::systemVersion(), system.release);
  EXPECT_EQ(Device::carrierName(), std::nullopt);
  EXPECT_EQ(Device::currentRadioAccessTechnology(), std::nullopt);
  const double before = Device::systemUptime();
  EXPECT_GT(before, 0);
  EXPECT_GE(Device::systemUptime(), before);

  DeviceProfile profile;
  profile.screen = Screen{390, 844, 3};
  profile.systemVersion = "17.2";
  profile.machine = "iPhone15,2";
  profile.preferredLanguages = std::vector<std::string>{"nl-NL"};
  profile.timeZone = "Europe/Amsterdam";
  profile.carrierName = "Vodafone";
  profile.radioAccessTechnology = std::string(RadioAccessTechnology::LTE);
  Device::setProfile(profile);
  EXPECT_EQ(Device::mainScreen().width, 390);
  EXPECT_EQ(Device::mainScreen().scale, 3);
  EXPECT_EQ(Device::systemVersion(), "17.2");
  EXPECT_EQ(Device::machine(), "iPhone15,2");
  EXPECT_EQ(Device::preferredLanguages(), std::vector<std::string>{"nl-NL"});
  EXPECT_EQ(Device::timeZoneName(), "Europe/Amsterdam");
  EXPECT_EQ(Device::carrierName(), "Vodafone");
  EXPECT_EQ(Device::currentRadioAccessTechnology(), "LTE");
}

TEST_F(DeviceTest, SystemVersionsCompareTheirNumbersAsNumbers) {
  struct Case {
    const char* system;
    const char* wanted;
    bool atLeast;
  };
  // The first differing number decides, so 12.4.1 passes 11; when one version runs out first, the
  // shorter is lower, so 9 fails 9.0.
  const Case cases[] = {{"10.3", "11", false}, {"11.0", "11", true}, {"12.4.1", "11", true}, {"9", "9.0", false},
                        {"9.0", "9.0", true},  {"7", "7", true},      {"6.1.0-18-amd64", "7", false}};
  for (const auto& c : cases) {
    DeviceProfile profile;
    profile.systemVersion = c.system;
    Device::setProfile(profile);
    EXPECT_EQ(Device::systemVersionIsAtLeast(c.wanted), c.atLeast) << c.system << " >= " << c.wanted;
  }
}

TEST_F(DeviceTest, TheVendorIdentifierIsKeptPerAppContainer) {
  std::optional<std::string> first;
  std::optional<std::string> other;
  {
    test_support::TemporaryAppContainer app;
    first = Device::identifierForVendor();
    ASSERT_TRUE(first);
    // A UUID written with its hyphens has 36 characters.
    EXPECT_EQ(first->size(), 36u);
    EXPECT_EQ(Device::identifierForVendor(), first);
    const auto file = app.dataPath() / "Library" / "vendor_identifier";
    EXPECT_EQ(FileManager::readIfExists(file), first);
    EXPECT_EQ(test_support::fileModeOf(file), 0600u);
    {
      test_support::TemporaryAppContainer otherApp;
      other = Device::identifierForVendor();
    }
    // The outer container is current again, so the identifier must follow the container rather
    // than be remembered once for the process.
    EXPECT_EQ(Device::identifierForVendor(), first);
  }
  EXPECT_NE(other, first);
}

}  // namespace
}  // namespace tellovant::hostkit
