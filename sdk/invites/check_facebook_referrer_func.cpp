/*
 * Builds a stream that either completes at once or asks for the deferred app link and completes
 * when the answer arrives. AppLinkHandler joins the two sides: it holds the store for the link and
 * the ReferrerStepWait that tells whether the stream is still waiting. Storing comes before
 * completing, so the steps that follow find the link already handed to the store.
 */
#include "sdk/invites/check_facebook_referrer_func.h"

#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/internal/core/util/text_utils.h"
#include "sdk/invites/referrer_parameters.h"
#include "sdk/invites/referrer_step_scheduling.h"

namespace tellovant::sdk::invites {

namespace {

using internal::functional::Void;
using internal::functional::reactive::Observable;
using internal::functional::reactive::Subscriber;

internal::core::log::Log& logger() {
  return internal::core::log::TvLog::of<CheckFacebookReferrerFunc>();
}

// Persists a link it receives, then lets the step go on unless start-up already went on without it:
// here when called on the subscribing thread, otherwise on a new background scheduler.
class AppLinkHandler final : public FacebookAppLinkData::CompletionHandler {
 public:
  AppLinkHandler(std::shared_ptr<ReferrerStore> store, std::shared_ptr<ReferrerStepWait> wait)
      : store_(std::move(store)), wait_(std::move(wait)) {}

  void onDeferredAppLinkDataFetched(std::optional<std::string> link) override {
    logger().debug("Got a response from fetchDeferredAppLinkData: %s", link);
    // Asked once and kept, since the answer is needed only after the link has been stored.
    const bool inTime = wait_->answeredInTime();
    // A late link is handled as any referrer that arrives then: kept for the next app open, or reported.
    if (!internal::core::util::TextUtils::isEmptyTrimmed(link)) {
      store_->storeReferrer(ReferrerSource::FACEBOOK, {{std::string(ReferrerParameters::SOURCE_URL), std::move(*link)}});
    }
    // A late answer must not touch the subscriber, which has already been let go on.
    if (!inTime) return;
    if (std::this_thread::get_id() == subscribingThread_) {
      wait_->subscriber()->onNext(Void{});
      wait_->subscriber()->onCompleted();
    } else {
      completeOnNewScheduler(wait_->subscriber(), wait_->schedulers());
    }
  }

 private:
  const std::shared_ptr<ReferrerStore> store_;
  const std::shared_ptr<ReferrerStepWait> wait_;
  // Taken at construction, which happens inside the subscribe function. Creating the handler on
  // another thread would make the comparison above pick the wrong branch.
  const std::thread::id subscribingThread_ = std::this_thread::get_id();
};

}  // namespace

Observable<Void> CheckFacebookReferrerFunc::call() {
  logger().debug("CheckFacebookReferrerFunc call, is first open: %s, is new install: %s", isFirstAppOpen_,
                 isNewInstall_);
  internal::core::component::requireInjected(referrerStore_, "referrerStore");
  internal::core::component::requireInjected(schedulersFactory_, "schedulersFactory");
  internal::core::component::requireInjected(timers_, "timers");
  // Both flags must hold: a first open with isNewInstall false, for example, skips the query and
  // stores nothing.
  const bool firstOpenOfNewInstall = isFirstAppOpen_ && isNewInstall_;
  // Captures copies of the shared pointers instead of this, so the stream stays usable after the
  // step object is gone.
  return Observable<Void>::create([firstOpenOfNewInstall, appLinkData = facebookAppLinkData_, store = referrerStore_,
                                   schedulers = schedulersFactory_,
                                   timers = timers_](const std::shared_ptr<Subscriber<Void>>& subscriber) {
    if (!firstOpenOfNewInstall) {
      subscriber->onNext(Void{});
      subscriber->onCompleted();
      return;
    }
    logger().debug("It's a first app launch, let's check FB referral data");
    // The wait starts before the query, so even an answer given during the fetch call finds it in
    // place.
    auto handler = std::make_shared<AppLinkHandler>(
        store, ReferrerStepWait::start(subscriber, schedulers, *timers, "The deferred app link"));
    if (appLinkData) {
      appLinkData->fetchDeferredAppLinkData(std::move(handler));
    } else {
      // Runs on the subscribing thread, so with no link the handler stores nothing and completes
      // the stream directly.
      handler->onDeferredAppLinkDataFetched(std::nullopt);
    }
  });
}

}  // namespace tellovant::sdk::invites
