/*
 * Builds the bridge and passes the library-wide operations on to the core facade. create injects
 * the two collaborators and supplies a silent policy when none was registered, because the
 * operations use the policy without a null test. A facade may still be missing; shared() then
 * throws, and where it is called inside the policy that becomes the operation's failure answer.
 * The blocks given to the policy capture arguments by reference, so they must have run before the
 * operation returns.
 */
#include "ios-library/Internal/tellovant_internal.h"

#include <utility>

#include "hostkit/main_queue.h"
#include "ios-library/IAP/tellovant_purchase_data.h"
#include "ios-library/Internal/Utils/tellovant_debug_mode_helper.h"
#include "ios-library/Internal/Utils/tellovant_utils.h"
#include "ios-library/Internal/tellovant_internal_holder.h"
#include "ios-library/Invites/Plugins/tellovant_invite_channel_plugins.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/language_codes.h"
#include "sdk/tellovant_shared.h"

namespace tellovant::ios {

std::shared_ptr<TellovantInternal> TellovantInternal::create() {
  TellovantDebugModeHelper::setDebugMode();
  // make_shared cannot reach the protected default constructor, hence the plain new.
  std::shared_ptr<TellovantInternal> bridge(new TellovantInternal());
  TellovantInjection::inject(*bridge, tellovant_dependencies());
  if (!bridge->executionPolicy_) {
    // Components registered without the policy (a sibling's own table): keep the guarantee anyway.
    bridge->executionPolicy_ =
        std::make_shared<TellovantExecutionPolicy>(std::make_shared<TellovantSilentExecutionPolicyDelegate>(), nullptr);
  }
  // The built-in invite channels, outside the execution policy.
  if (bridge->sharedTellovant_) registerInviteChannelPlugins(*bridge->sharedTellovant_);
  return bridge;
}

TellovantInternal::TellovantInternal(std::shared_ptr<sdk::TellovantShared> sharedTellovant,
                                     std::shared_ptr<TellovantExecutionPolicy> executionPolicy)
    : sharedTellovant_(std::move(sharedTellovant)), executionPolicy_(std::move(executionPolicy)) {}

TellovantInternal::~TellovantInternal() = default;

// The member pointers let the injection fill private fields; the names beside them are plain
// strings the compiler cannot check.
TellovantDependencies<TellovantInternal> TellovantInternal::tellovant_dependencies() {
  return TellovantInjection::dependenciesForClass<TellovantInternal>(
      {tellovantProperty("sharedTellovant", &TellovantInternal::sharedTellovant_),
       tellovantProperty("executionPolicy", &TellovantInternal::executionPolicy_)});
}

sdk::TellovantShared& TellovantInternal::shared() const {
  if (!sharedTellovant_) {
    throw sdk::internal::core::exception::NullPointerException("The library's components give no core facade");
  }
  return *sharedTellovant_;
}

void TellovantInternal::initWithAppId(Text appId) {
  // shared() is called inside the block so that its exception, too, is raised within the policy.
  executionPolicy_->run([&] { shared().init(std::move(appId)); });
}

void TellovantInternal::whenInitialized(TellovantBlock action) {
  executionPolicy_->run([&] {
    // Has to come before the move below, which may leave `action` empty.
    checkNotNil(action, "WhenInitialize action");
    shared().whenInitialized(safeWhenInitialize(std::move(action)));
  });
}

bool TellovantInternal::isInitialized() {
  // A missing facade therefore reads as not initialized.
  return executionPolicy_->call<bool>([&] { return shared().isSessionInitialized(); }, false);
}

bool TellovantInternal::setGlobalErrorHandler(TellovantErrorBlock handler) {
  // The handler is kept by the policy, so it can be set without a facade.
  return executionPolicy_->run([&] { executionPolicy_->setGlobalErrorHandler(std::move(handler)); });
}

bool TellovantInternal::removeGlobalErrorHandler() {
  return executionPolicy_->run([&] { executionPolicy_->removeErrorHandler(); });
}

bool TellovantInternal::setLanguage(Text languageCode) {
  return executionPolicy_->run([&] { shared().setLanguage(std::move(languageCode)); });
}

std::string TellovantInternal::language() {
  return executionPolicy_->call<std::string>([&] { return shared().getLanguage(); },
                                             std::string(sdk::LanguageCodes::DEFAULT_LANGUAGE));
}

// A missing facade throws straight to the caller here, as in the next two operations.
void TellovantInternal::reset() { shared().reset(); }

void TellovantInternal::trackApplicationDidBecomeActive() { shared().trackAppSessionEvent(); }

void TellovantInternal::applicationDidBecomeInactive() { shared().applicationDidBecomeInactive(); }

void TellovantInternal::handleOnStartUnityEvent() {
  // The facade of this bridge, on the main queue, inside this bridge's policy.
  hostkit::MainQueue::main().post([facade = sharedTellovant_, policy = executionPolicy_] {
    // The queued block owns copies of both pointers, so it may run after the bridge is gone. For
    // that reason it repeats the null test instead of calling shared().
    policy->run([&] {
      if (!facade)
        throw sdk::internal::core::exception::NullPointerException("The library's components give no core facade");
      facade->handleOnStartUnityEvent();
    });
  });
}

void TellovantInternal::trackPurchaseData(std::shared_ptr<TellovantPurchaseData> purchaseData, TellovantBlock success,
                                          Failure failure) {
  executionPolicy_->run(
      [&] {
        // Both blocks are checked before the facade is called, so a missing block means nothing is
        // tracked.
        checkBlocks(success, failure);
        // A null purchase is passed on as null, leaving the decision to the facade.
        shared().trackPurchase(purchaseData ? asSharedPurchasedData(*purchaseData) : nullptr);
        runOnMainThread(std::move(success));
      },
      failure);
}

// Asks the holder for its bridge on each call, and the returned pointer keeps that policy alive
// even if the bridge goes away.
std::shared_ptr<TellovantExecutionPolicy> executionPolicy() {
  return TellovantInternalHolder::internal()->executionPolicy();
}

}  // namespace tellovant::ios
