/*
 * Assembles a fresh registry and puts it into use as the last step. Plain entries pair a requested
 * type with the platform class that serves it, while values that must be worked out are registered
 * as blocks wrapped in an adapter. The functions that return those blocks do no work themselves:
 * the profile is read, the schemes are collected and the runtime is tested when the resolver runs
 * the block, not at registration. A block gets the resolver as its argument, so it can ask for
 * other components of the same registry.
 */
#include "ios-library/Internal/Injection/tellovant_component_helper.h"

#include "hostkit/bundle.h"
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
#include "ios-library/Internal/ComponentProviders/Components/tellovant_push_notifications_controller.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_push_registrator.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_rx_scheduler_component.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_super_properties_component.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_ui_thread_handler.h"
#include "ios-library/Internal/ExecutionPolicy/tellovant_execution_policy.h"
#include "ios-library/Internal/Injection/native_instance_loader.h"
#include "ios-library/Internal/Injection/tellovant_injector.h"
#include "ios-library/Internal/Utils/tellovant_log_printer.h"
#include "ios-library/Internal/Utils/tellovant_url_schemes.h"
#include "sdk/internal/core/component/component_keys.h"
#include "sdk/internal/core/component/shared_component_helper.h"
#include "sdk/internal/core/log/log_helper.h"
#include "sdk/internal/core/pending_ui_thread_handler.h"
#include "sdk/internal/core/super_properties.h"
#include "sdk/internal/core/util/platform.h"
#include "sdk/internal/functional/reactive/scheduler.h"
#include "sdk/internal/util/sdk_utils.h"

namespace tellovant::ios {

using sdk::internal::core::DebugModeChecker;
using sdk::internal::core::Fingerprint;
using sdk::internal::core::LinkHandler;
using sdk::internal::core::LocalFileProvider;
using sdk::internal::core::LocalStorage;
using sdk::internal::core::MediaUploader;
using sdk::internal::core::MetaDataReader;
using sdk::internal::core::PendingUiThreadHandler;
using sdk::internal::core::PurchaseDataCollector;
using sdk::internal::core::SuperProperties;
using sdk::internal::core::UiThreadHandler;
using sdk::internal::core::component::ComponentKeys;
using sdk::internal::core::component::ComponentResolver;
using sdk::internal::core::component::SharedComponentHelper;
using sdk::internal::core::network::InternetConnectivity;
using sdk::internal::core::util::Platform;
using sdk::internal::functional::reactive::Scheduler;
using sdk::internal::util::SdkUtils;
using sdk::pushnotifications::PushRegistrator;

// A failure during registration leaves the injectors on the resolver they had, because the switch
// comes last. The log printer and the instance loader are set on the classes, not on one resolver,
// so they stay in place even then.
std::shared_ptr<ComponentResolver> TellovantComponentHelper::registerComponents() {
  // Every logger made from here on prints to the system log.
  sdk::internal::core::log::LogHelper::setPlatformLogPrinter(std::make_shared<TellovantLogPrinter>());
  // Platform classes are built by the native loader; adding it again changes nothing.
  ComponentResolver::addInstanceLoader(std::make_shared<NativeInstanceLoader>());
  // A new resolver for each run: a key can be registered once per resolver, so filling the old one
  // again would raise its illegal-state error.
  auto resolver = std::make_shared<ComponentResolver>();
  registerSharedComponentProvidersWithComponentResolver(*resolver);
  registerNativeComponentProvidersWithComponentResolver(*resolver);
  registerUiComponentProvidersWithComponentResolver(*resolver);
  // Must follow the three registrations. Installing the default injector injects the objects
  // queued until then, and they would ask an incomplete registry if this came earlier.
  TellovantInjector::defaultInjector().setComponentResolver(resolver);
  return resolver;
}

void TellovantComponentHelper::registerSharedComponentProvidersWithComponentResolver(
    ComponentResolver& resolver) {
  SharedComponentHelper::registerSharedComponentProviders(resolver);
}

void TellovantComponentHelper::registerNativeComponentProvidersWithComponentResolver(
    ComponentResolver& resolver) {
  // The platform's table, in registration order. Services the platform layer does not offer yet keep
  // their place as comments.
  resolver.registerComponent<LocalStorage, TellovantLocalStorageComponent>();  // 1
  resolver.registerComponent<Scheduler, TellovantRXSchedulerComponent>();  // 2
  resolver.registerComponent<InternetConnectivity, TellovantInternetConnectivityComponent>();  // 3
  resolver.registerComponent<Fingerprint, TellovantFingerprintComponent>();  // 4
  resolver.registerComponent<LocalFileProvider, TellovantLocalFileProvider>();  // 5
  resolver.registerComponent<PushRegistrator, TellovantPushRegistrator>();  // 6
  resolver.registerComponent<SuperProperties, TellovantSuperPropertiesComponent>();  // 7
  resolver.registerComponent<MetaDataReader, TellovantMetaDataReaderComponent>();  // 8
  resolver.registerComponent<sdk::invites::FacebookAppLinkData, TellovantFacebookAppLinkData>();  // 9
  resolver.registerComponent<TellovantExecutionPolicy, TellovantExecutionPolicy>();  // 10
  // Registered under its own concrete type, because DependencyInjectionHelper declares its
  // property with that class and properties are resolved by declared type.
  resolver.registerComponent<TellovantPushNotificationsController, TellovantPushNotificationsController>();  // 11
  resolver.registerComponent<TellovantExecutionPolicyDelegate, TellovantSilentExecutionPolicyDelegate>();  // 12
  resolver.registerComponent<MediaUploader, TellovantMediaUploaderComponent>();  // 13
  resolver.registerComponent<LinkHandler, TellovantIosLinkHandler>();  // 14
  resolver.registerComponentProvider<UiThreadHandler>(  // 15
      TellovantComponentProviderAdapter<UiThreadHandler>::providerWithBlock(uiThreadHandlerProvider()));
  resolver.registerComponentProvider<bool>(  // 16
      ComponentKeys::IOS_SANDBOX, TellovantComponentProviderAdapter<bool>::providerWithBlock(iosSandboxProvider()));
  resolver.injectComponentInstance(std::make_shared<Platform>(Platform::IOS));  // 17
  resolver.registerComponent<DebugModeChecker, TellovantIosDebugModeChecker>();  // 18
  // The same type, a list of strings, is registered again below for the URL schemes; only the key
  // tells the two entries apart.
  resolver.registerComponentProvider<std::vector<std::string>>(  // 19
      ComponentKeys::CHANNELS_IDS_HANDLING_LIFECYCLE,
      TellovantComponentProviderAdapter<std::vector<std::string>>::providerWithBlock(
          channelIdsHandlingLifecycle()));
  resolver.registerComponent<PurchaseDataCollector, TellovantPurchaseDataCollector>();  // 20
  // The schemes besides http and https that an opened push may open.
  resolver.registerComponentProvider<std::vector<std::string>>(
      ComponentKeys::OPEN_URL_SCHEMES,
      TellovantComponentProviderAdapter<std::vector<std::string>>::providerWithBlock(openUrlSchemesProvider()));
}

void TellovantComponentHelper::registerUiComponentProvidersWithComponentResolver(
    ComponentResolver& resolver) {
  // The entry point is declared weak, so its address is null when no linked library defines it.
  // Calling it without this test would then jump to a null address and crash.
  if (TellovantUI_registerComponents != nullptr) TellovantUI_registerComponents(&resolver);
}

TellovantComponentProviderAdapter<UiThreadHandler>::Block
TellovantComponentHelper::uiThreadHandlerProvider() {
  return [](ComponentResolver& resolver) -> std::shared_ptr<UiThreadHandler> {
    std::shared_ptr<UiThreadHandler> handler = std::make_shared<TellovantUiThreadHandler>();
    // Looked up when the block runs, so registering the handler does not itself build the super
    // properties.
    if (SdkUtils::isUnity(resolver.getComponent<SuperProperties>())) {
      // Wraps the platform handler instead of replacing it: the same object still does the work
      // once the host has started.
      return std::make_shared<PendingUiThreadHandler>(handler);
    }
    return handler;
  };
}

TellovantComponentProviderAdapter<bool>::Block TellovantComponentHelper::iosSandboxProvider() {
  return [](ComponentResolver&) { return std::make_shared<bool>(isPushSandbox()); };
}

// Returns false at every step that fails, so only a complete, readable entry with the exact value
// gives true. The profile is a signed container with a property list inside; it is searched here
// as raw text and not parsed.
bool TellovantComponentHelper::isPushSandbox() {
  const auto profile = hostkit::Bundle::mainBundle()->pathForResource("embedded", "mobileprovision");
  if (!profile) return false;
  std::optional<std::string> text;
  try {
    text = hostkit::FileManager::readIfExists(*profile);
  } catch (const std::exception&) {
    // A profile that exists but cannot be read counts as having no entry; letting the exception
    // out would make resolving the IOS_SANDBOX component fail.
    return false;
  }
  if (!text) return false;
  static constexpr std::string_view ENVIRONMENT_KEY = "<key>aps-environment</key>";
  static constexpr std::string_view STRING_START = "<string>";
  static constexpr std::string_view STRING_END = "</string>";
  const auto key = text->find(ENVIRONMENT_KEY);
  if (key == std::string::npos) return false;
  // Starts behind the key, so string tags of earlier entries are passed over. With the
  // 26-character key at offset 100, the search begins at 126. An opening tag of 8 characters found
  // at 128 puts valueStart at 136, and the value "development" ends at 147, so 11 characters are
  // compared.
  const auto start = text->find(STRING_START, key + ENVIRONMENT_KEY.size());
  if (start == std::string::npos) return false;
  const auto valueStart = start + STRING_START.size();
  const auto end = text->find(STRING_END, valueStart);
  if (end == std::string::npos) return false;
  // Compares the whole value, case and spaces included: "production" gives false, and so would
  // "development" with a space around it.
  return std::string_view(*text).substr(valueStart, end - valueStart) == "development";
}

TellovantComponentProviderAdapter<std::vector<std::string>>::Block TellovantComponentHelper::openUrlSchemesProvider() {
  return [](ComponentResolver&) { return std::make_shared<std::vector<std::string>>(appOpenableUrlSchemes()); };
}

TellovantComponentProviderAdapter<std::vector<std::string>>::Block
TellovantComponentHelper::channelIdsHandlingLifecycle() {
  // The list is fixed and needs nothing from the resolver, but still goes through a block because
  // the registration takes a provider.
  return [](ComponentResolver&) {
    return std::make_shared<std::vector<std::string>>(std::vector<std::string>{
        "facebook", "email", "facebookmessenger", "twitter", "vk", "sms", "nativeshare"});
  };
}

}  // namespace tellovant::ios
