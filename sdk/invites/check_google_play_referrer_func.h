// The start-up step that asks the install-referrer service of another platform's app store for the
// referrer of a new install, at its first open only, and persists what it gives (ReferrerStore). This
// platform registers no such service (ReferrerReader), so here the step only logs and goes on. It emits
// one empty value, never an error, on a new scheduler of the SchedulersFactory, where the chain goes on;
// a service that has not answered by the deadline on the injected timers is not waited for.
// Make it with InjectorClass::create; one per initialisation attempt.
#pragma once

#include <memory>

#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/referrer_reader.h"
#include "sdk/internal/core/util/scheduled_executor.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/internal/functional/reactive/observable.h"
#include "sdk/internal/functional/reactive/schedulers_factory.h"
#include "sdk/invites/referrer_store.h"

namespace tellovant::sdk::invites {

class CheckGooglePlayReferrerFunc
    : public internal::functional::Func<internal::functional::reactive::Observable<internal::functional::Void>> {
 public:
  CheckGooglePlayReferrerFunc(bool isFirstAppOpen, bool isNewInstall)
      : isFirstAppOpen_(isFirstAppOpen), isNewInstall_(isNewInstall) {}

  static auto injection() {
    using namespace internal::core::component;
    return describe<CheckGooglePlayReferrerFunc>()
        .inject(&CheckGooglePlayReferrerFunc::referrerReader_, Optional())
        .inject(&CheckGooglePlayReferrerFunc::referrerStore_)
        .inject(&CheckGooglePlayReferrerFunc::schedulersFactory_)
        .inject(&CheckGooglePlayReferrerFunc::timers_);
  }

  internal::functional::reactive::Observable<internal::functional::Void> call() override;

 private:
  const bool isFirstAppOpen_;
  const bool isNewInstall_;
  std::shared_ptr<internal::core::ReferrerReader> referrerReader_;                              // injected, optional
  std::shared_ptr<ReferrerStore> referrerStore_;                                                // injected
  std::shared_ptr<internal::functional::reactive::SchedulersFactory> schedulersFactory_;       // injected
  std::shared_ptr<internal::core::util::ScheduledExecutor> timers_;                           // injected
};

}  // namespace tellovant::sdk::invites
