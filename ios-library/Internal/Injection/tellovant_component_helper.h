// Builds the library's component registry at start-up: a new ComponentResolver filled with the core's
// default components, then the platform layer's services, then the sibling UI library's components when
// that library is linked, and finally made the resolver of the default injectors. Runs when the
// library starts and again when the host resets it; call it on one thread, before the library is used.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ios-library/Internal/Injection/tellovant_component_provider_adapter.h"
#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/ui_thread_handler.h"

namespace tellovant::ios {

class TellovantComponentHelper {
 public:
  TellovantComponentHelper() = delete;

  // The whole start-up registration; returns the new resolver, which the default injectors now use.
  static std::shared_ptr<sdk::internal::core::component::ComponentResolver> registerComponents();

  // The core's table of defaults.
  static void registerSharedComponentProvidersWithComponentResolver(
      sdk::internal::core::component::ComponentResolver& resolver);
  // The platform's services; a key registered before raises the resolver's illegal-state error.
  static void registerNativeComponentProvidersWithComponentResolver(
      sdk::internal::core::component::ComponentResolver& resolver);
  // The sibling UI library's components, when that library is linked; otherwise nothing.
  static void registerUiComponentProvidersWithComponentResolver(
      sdk::internal::core::component::ComponentResolver& resolver);

  // The UI-thread handler: the platform's handler, held back by a PendingUiThreadHandler until the
  // host's start when the super properties report the Unity runtime.
  static TellovantComponentProviderAdapter<sdk::internal::core::UiThreadHandler>::Block
  uiThreadHandlerProvider();
  // Whether the app runs with the development push environment: the "aps-environment" entry of the
  // provisioning profile (embedded.mobileprovision in the main bundle) is "development". No profile,
  // no entry or any other value gives false.
  static TellovantComponentProviderAdapter<bool>::Block iosSandboxProvider();
  static bool isPushSandbox();
  // The URL schemes besides http and https that the app allows the library to open
  // (appOpenableUrlSchemes).
  static TellovantComponentProviderAdapter<std::vector<std::string>>::Block openUrlSchemesProvider();
  // The ids of the invite channels whose plugins handle the app's return themselves.
  static TellovantComponentProviderAdapter<std::vector<std::string>>::Block channelIdsHandlingLifecycle();
};

}  // namespace tellovant::ios

// The sibling UI library's entry point, present only when that library is linked into the app.
extern "C" __attribute__((weak)) void TellovantUI_registerComponents(
    tellovant::sdk::internal::core::component::ComponentResolver* resolver);
