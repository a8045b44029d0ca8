// The start-up step that asks the Facebook SDK for the deferred app link of a new install, at its first
// open only, and persists a link it gives as the Facebook referrer (ReferrerStore). It emits one empty
// value, never an error. When the answer comes at once (no Facebook SDK) the chain goes on on the same
// thread; an answer that comes later on another thread (the Facebook SDK answers on the main thread) is
// handed to a new scheduler of the SchedulersFactory, so that the app-open request that follows never
// runs on the main thread. A link that has not come by the deadline on the injected timers is not waited
// for. Without a registered FacebookAppLinkData the app counts as having no Facebook SDK. Make it with
// InjectorClass::create; one per initialisation attempt.
#pragma once

#include <memory>

#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/util/scheduled_executor.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/internal/functional/reactive/observable.h"
#include "sdk/internal/functional/reactive/schedulers_factory.h"
#include "sdk/invites/facebook_app_link_data.h"
#include "sdk/invites/referrer_store.h"

namespace tellovant::sdk::invites {

class CheckFacebookReferrerFunc
    : public internal::functional::Func<internal::functional::reactive::Observable<internal::functional::Void>> {
 public:
  CheckFacebookReferrerFunc(bool isFirstAppOpen, bool isNewInstall)
      : isFirstAppOpen_(isFirstAppOpen), isNewInstall_(isNewInstall) {}

  static auto injection() {
    using namespace internal::core::component;
    return describe<CheckFacebookReferrerFunc>()
        .inject(&CheckFacebookReferrerFunc::facebookAppLinkData_, Optional())
        .inject(&CheckFacebookReferrerFunc::referrerStore_)
        .inject(&CheckFacebookReferrerFunc::schedulersFactory_)
        .inject(&CheckFacebookReferrerFunc::timers_);
  }

  internal::functional::reactive::Observable<internal::functional::Void> call() override;

 private:
  const bool isFirstAppOpen_;
  const bool isNewInstall_;
  std::shared_ptr<FacebookAppLinkData> facebookAppLinkData_;                               // injected, optional
  std::shared_ptr<ReferrerStore> referrerStore_;                                           // injected
  std::shared_ptr<internal::functional::reactive::SchedulersFactory> schedulersFactory_;  // injected
  std::shared_ptr<internal::core::util::ScheduledExecutor> timers_;                      // injected
};

}  // namespace tellovant::sdk::invites
