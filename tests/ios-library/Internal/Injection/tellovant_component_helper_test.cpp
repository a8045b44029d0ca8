/*
 * Checks how the platform's components are registered and how objects then receive them.
 * registerComponents returns a resolver, makes it the current one for both the core and the native
 * injector, and fills core objects created earlier. The tests ask that resolver for components by
 * type, or by type and key where one type has several entries. Tests that depend on the app's
 * files or settings prepare a temporary app container first and register afterwards. The last ones
 * cover duplicate registration, injection into native classes, and the loader that creates
 * instances.
 */
#include "ios-library/Internal/Injection/tellovant_component_helper.h"

#include <gtest/gtest.h>

#include "hostkit/file_manager.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_facebook_app_link_data.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_fingerprint_component.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_internet_connectivity_component.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_ios_debug_mode_checker.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_ios_link_handler.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_local_file_provider.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_local_storage_component.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_media_uploader_component.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_meta_data_reader_component.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_purchase_data_collector.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_rx_scheduler_component.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_super_properties_component.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_ui_thread_handler.h"
#include "ios-library/Internal/Injection/native_instance_loader.h"
#include "ios-library/Internal/Injection/tellovant_injector.h"
#include "sdk/internal/core/component/component_keys.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/component/pending_injector.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/pending_ui_thread_handler.h"
#include "sdk/internal/core/util/platform.h"
#include "sdk/internal/functional/reactive/default_schedulers_factory.h"
#include "tests/support/injection_scoped_default_injector.h"
#include "tests/support/temporary_app_container.h"

namespace component_helper_test {

using namespace tellovant::ios;
using tellovant::sdk::internal::core::DebugModeChecker;
using tellovant::sdk::internal::core::Fingerprint;
using tellovant::sdk::internal::core::LinkHandler;
using tellovant::sdk::internal::core::MediaUploader;
using tellovant::sdk::internal::core::LocalFileProvider;
using tellovant::sdk::internal::core::LocalStorage;
using tellovant::sdk::internal::core::MetaDataReader;
using tellovant::sdk::internal::core::PendingUiThreadHandler;
using tellovant::sdk::internal::core::SuperProperties;
using tellovant::sdk::internal::core::UiThreadHandler;
using tellovant::sdk::internal::core::component::ComponentKeys;
using tellovant::sdk::internal::core::component::ComponentResolver;
using tellovant::sdk::internal::core::component::describe;
using tellovant::sdk::internal::core::component::InjectorClass;
using tellovant::sdk::internal::core::component::PendingInjector;
using tellovant::sdk::internal::core::component::TypeHandle;
using tellovant::sdk::internal::core::exception::IllegalStateException;
using tellovant::sdk::internal::core::network::InternetConnectivity;
using tellovant::sdk::internal::core::util::Platform;
using tellovant::sdk::internal::functional::reactive::DefaultSchedulersFactory;
using tellovant::sdk::internal::functional::reactive::Scheduler;
using tellovant::sdk::internal::functional::reactive::SchedulersFactory;
using tellovant::test_support::InjectionScopedDefaultInjector;
using tellovant::test_support::TemporaryAppContainer;

// A core object that injects the platform instance registered by the native table.
struct PlatformUser {
  std::shared_ptr<Platform> platform;
  // Names the member to fill. The first test creates this object before a Platform is registered
  // and expects the member to be set later.
  static auto injection() { return describe<PlatformUser>().inject(&PlatformUser::platform); }
};

// Platform classes listing their injected properties, the derived one joining its base's.
class NativeBase {
 public:
  std::shared_ptr<Platform> platform;
  static TellovantDependencies<NativeBase> tellovant_dependencies() {
    // Pairs the property's name with a pointer to the member, which is how the injector knows
    // where to store the component.
    return TellovantInjection::dependenciesForClass<NativeBase>(
        {tellovantProperty("platform", &NativeBase::platform)});
  }
};
class NativeDerived : public NativeBase {
 public:
  // Injection happens during construction, so the components have to be registered before an
  // object of this class is created.
  NativeDerived() { TellovantInjection::inject(*this, tellovant_dependencies()); }
  // Deliberately absent from the list below, to show that a property which is not listed stays
  // null.
  std::shared_ptr<std::vector<std::string>> channels;
  std::shared_ptr<Scheduler> scheduler;
  static TellovantDependencies<NativeDerived> tellovant_dependencies() {
    // Naming NativeBase as the second template argument brings in the base's platform property, so
    // only the class's own property is listed here.
    return TellovantInjection::dependenciesForClass<NativeDerived, NativeBase>(
        {tellovantProperty("scheduler", &NativeDerived::scheduler)});
  }
};

// Declaring a constructor with a parameter suppresses the implicit default one, so the loader has
// no way to create this type.
struct NoDefaultConstructor {
  explicit NoDefaultConstructor(int) {}
};

class TellovantComponentHelperTest : public ::testing::Test {
 protected:
  // Each test starts from a fresh pending default injector and leaves the previous default in place.
  InjectionScopedDefaultInjector scoped{std::make_shared<PendingInjector>()};
};

TEST_F(TellovantComponentHelperTest, RegistrationInstallsTheNewResolverEverywhereAndDrainsTheQueue) {
  // Only the pending injector is installed at this point, so the object is created with its member
  // still null and waits for registration.
  auto early = InjectorClass::create<PlatformUser>();
  EXPECT_EQ(early->platform, nullptr);

  auto resolver = TellovantComponentHelper::registerComponents();
  // Both entry points must hand out the returned resolver; otherwise core and native objects would
  // draw from different sets of components.
  EXPECT_EQ(InjectorClass::getDefaultInjector()->getComponentResolver(), resolver);
  EXPECT_EQ(TellovantInjector::defaultInjector().getComponentResolver(), resolver);
  // This is the object created before registration, now filled in place rather than replaced.
  ASSERT_NE(early->platform, nullptr);
  EXPECT_EQ(*early->platform, Platform::IOS);

  // A second registration does not reuse or extend the first resolver. It builds another one and
  // puts it in both places.
  auto newer = TellovantComponentHelper::registerComponents();
  EXPECT_NE(newer, resolver);
  EXPECT_EQ(InjectorClass::getDefaultInjector()->getComponentResolver(), newer);
  EXPECT_EQ(TellovantInjector::defaultInjector().getComponentResolver(), newer);
}

TEST_F(TellovantComponentHelperTest, NativeTableServesThePlatformServices) {
  TemporaryAppContainer app;
  auto resolver = TellovantComponentHelper::registerComponents();
  auto scheduler = resolver->getComponent<Scheduler>();
  // The pattern repeated below: the lookup goes by the core interface and the cast proves which
  // platform class answers it. A wrong class would give null.
  EXPECT_NE(std::dynamic_pointer_cast<TellovantRXSchedulerComponent>(scheduler), nullptr);
  // Asking twice returns the same instance, so users of a component share it and its state.
  EXPECT_EQ(resolver->getComponent<Scheduler>(), scheduler);
  EXPECT_NE(std::dynamic_pointer_cast<TellovantLocalStorageComponent>(resolver->getComponent<LocalStorage>()), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<TellovantInternetConnectivityComponent>(
                resolver->getComponent<InternetConnectivity>()),
            nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<TellovantFingerprintComponent>(resolver->getComponent<Fingerprint>()), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<TellovantLocalFileProvider>(resolver->getComponent<LocalFileProvider>()),
            nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<TellovantSuperPropertiesComponent>(resolver->getComponent<SuperProperties>()),
            nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<TellovantMetaDataReaderComponent>(resolver->getComponent<MetaDataReader>()),
            nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<TellovantIosLinkHandler>(resolver->getComponent<LinkHandler>()), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<TellovantMediaUploaderComponent>(resolver->getComponent<MediaUploader>()),
            nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<TellovantIosDebugModeChecker>(resolver->getComponent<DebugModeChecker>()),
            nullptr);
  EXPECT_EQ(*resolver->getComponent<Platform>(), Platform::IOS);
  EXPECT_NE(std::dynamic_pointer_cast<TellovantFacebookAppLinkData>(
                resolver->getComponent<tellovant::sdk::invites::FacebookAppLinkData>()),
            nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<TellovantPurchaseDataCollector>(
                resolver->getComponent<tellovant::sdk::internal::core::PurchaseDataCollector>()),
            nullptr);
  // The key is needed because a list of strings is registered for more than one purpose, the
  // schemes in a later test being another. The comparison also fixes the order of the ids.
  EXPECT_EQ(*resolver->getComponent<std::vector<std::string>>(ComponentKeys::CHANNELS_IDS_HANDLING_LIFECYCLE),
            (std::vector<std::string>{"facebook", "email", "facebookmessenger", "twitter", "vk", "sms",
                                      "nativeshare"}));
  EXPECT_NE(std::dynamic_pointer_cast<DefaultSchedulersFactory>(resolver->getComponent<SchedulersFactory>()),
            nullptr);
}

TEST_F(TellovantComponentHelperTest, TheUiThreadHandlerWaitsForTheHostUnderUnity) {
  // "UNITY" and "Unity" both select the waiting handler, so case does not matter there, but
  // "UNITY5" does not, so the whole value has to match. A missing setting behaves like "NATIVE".
  for (const auto& [runtime, pending] : std::vector<std::pair<std::optional<std::string>, bool>>{
           {std::nullopt, false}, {"NATIVE", false}, {"UNITY", true}, {"Unity", true}, {"UNITY5", false}}) {
    SCOPED_TRACE(runtime.value_or("no setting"));
    TemporaryAppContainer::InfoEntries info;
    // Without a runtime the entry is left out altogether, which is a different case from an empty
    // value.
    if (runtime) info["tellovant.sdk.Runtime"] = *runtime;
    // Created for each case before registration, so the handler is chosen from this case's
    // setting.
    TemporaryAppContainer app(info);
    auto handler = TellovantComponentHelper::registerComponents()->getComponent<UiThreadHandler>();
    // The two checks use opposite conditions, so exactly one of the casts must succeed in each
    // case.
    EXPECT_EQ(std::dynamic_pointer_cast<PendingUiThreadHandler>(handler) != nullptr, pending);
    EXPECT_EQ(std::dynamic_pointer_cast<TellovantUiThreadHandler>(handler) != nullptr, !pending);
  }
}

TEST_F(TellovantComponentHelperTest, ThePushEnvironmentComesFromTheProvisioningProfile) {
  // Imitates a property list embedded in a signed binary file: bytes that are not text surround
  // it, and a line break and a tab stand between key and value. The search must cope with both.
  const auto profile = [](std::string_view environment) {
    return "0\x82\x01\xff binary signature <plist><dict><key>Name</key><string>App</string>"
           "<key>Entitlements</key><dict><key>aps-environment</key>\n\t<string>" +
           std::string(environment) + "</string></dict></dict></plist> trailer\xa0";
  };
  // Only the exact value "development" under aps-environment gives true. A different case, the
  // same value under another key, a missing closing tag and a missing opening tag all give false,
  // so doubtful input counts as production.
  const std::vector<std::pair<std::optional<std::string>, bool>> cases{
      {std::nullopt, false},
      {profile("development"), true},
      {profile("production"), false},
      {profile("Development"), false},
      {"<key>Name</key><string>development</string>", false},
      {"<key>aps-environment</key><string>development", false},
      {"<key>aps-environment</key> development</string>", false}};
  for (const auto& [content, sandbox] : cases) {
    SCOPED_TRACE(content.value_or("no profile"));
    TemporaryAppContainer app;
    // The first case writes nothing, so an app without a profile is covered too. The file has to
    // be in place before registration, as the flag is derived from it.
    if (content) tellovant::hostkit::FileManager::writeAtomically(app.bundlePath() / "embedded.mobileprovision", *content, 0644);
    auto resolver = TellovantComponentHelper::registerComponents();
    EXPECT_EQ(*resolver->getComponent<bool>(ComponentKeys::IOS_SANDBOX), sandbox);
  }
}

TEST_F(TellovantComponentHelperTest, TheAppsOwnAndDeclaredSchemesMayBeOpenedForIt) {
  TemporaryAppContainer app;
  auto resolver = TellovantComponentHelper::registerComponents();
  // With no schemes declared the component still exists and holds an empty list, so users can read
  // it without a null check.
  EXPECT_TRUE(resolver->getComponent<std::vector<std::string>>(ComponentKeys::OPEN_URL_SCHEMES)->empty());

  app.replaceInfoPlist(R"(<plist version="1.0"><dict>
    <key>CFBundleURLTypes</key><array><dict><key>CFBundleURLSchemes</key>
      <array><string>myapp</string><string>fb123</string></array></dict></array>
    <key>LSApplicationQueriesSchemes</key><array><string>whatsapp</string><string>MyApp</string></array>
  </dict></plist>)");
  // Registers again after the property list was replaced, so that the schemes come from the new
  // contents.
  resolver = TellovantComponentHelper::registerComponents();
  // The app's own schemes come first, then those it queries. "MyApp" is missing because it differs
  // from "myapp" only in case and counts as a duplicate.
  EXPECT_EQ(*resolver->getComponent<std::vector<std::string>>(ComponentKeys::OPEN_URL_SCHEMES),
            (std::vector<std::string>{"myapp", "fb123", "whatsapp"}));
}

TEST_F(TellovantComponentHelperTest, TheNativeTableRefusesAKeyTakenBefore) {
  // A resolver of its own, filled by hand and never installed, so the collision does not touch the
  // default one.
  ComponentResolver resolver;
  // Takes the Scheduler key first, so the native table meets an occupied entry when it registers
  // its own scheduler.
  resolver.injectComponentInstance<Scheduler>(std::make_shared<TellovantRXSchedulerComponent>());
  try {
    TellovantComponentHelper::registerNativeComponentProvidersWithComponentResolver(resolver);
    // Reached only if nothing was thrown. FAIL records the failure and returns from the test, so
    // it does not pass through the catch below.
    FAIL() << "expected an error";
  } catch (const IllegalStateException& error) {
    // The message names the component by its full type name, with dots in place of the C++ scope
    // marks.
    EXPECT_STREQ(error.what(),
                 "Component already registered for 'tellovant.sdk.internal.functional.reactive.Scheduler'");
  }
}

TEST_F(TellovantComponentHelperTest, NativeClassesFillTheirOwnAndTheirBasesProperties) {
  // Has to precede the next line, since the constructor of NativeDerived already asks for its
  // components.
  TellovantComponentHelper::registerComponents();
  NativeDerived object;
  EXPECT_EQ(*object.platform, Platform::IOS);
  EXPECT_NE(std::dynamic_pointer_cast<TellovantRXSchedulerComponent>(object.scheduler), nullptr);
  // The table does hold a list of channels, but the class does not list this property, so nothing
  // is injected.
  EXPECT_EQ(object.channels, nullptr);
}

TEST_F(TellovantComponentHelperTest, NativeLoaderNeedsAConstructorWithoutParameters) {
  // An empty resolver is enough, because the handler created below needs no component from it.
  ComponentResolver resolver;
  NativeInstanceLoader loader;
  EXPECT_NE(loader.instantiate(TypeHandle::of<TellovantUiThreadHandler>(), resolver), nullptr);
  try {
    loader.instantiate(TypeHandle::of<NoDefaultConstructor>(), resolver);
    FAIL() << "expected an error";
  } catch (const std::exception& error) {
    // The message carries the type's name and the reason, so whoever adds a component class can
    // see which constructor it lacks.
    EXPECT_STREQ(error.what(),
                 "Can't instantiate [class component_helper_test.NoDefaultConstructor]. It has no public "
                 "constructor without parameters.");
  }
}

}  // namespace component_helper_test
