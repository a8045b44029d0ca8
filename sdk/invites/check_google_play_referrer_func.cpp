/*
 * Builds a stream that queries the referrer reader when there is one and the flags call for it,
 * and otherwise just completes. ReferrerHandler receives the answer, stores it, and completes the
 * stream if the wait is still open. Unlike the Facebook step, both paths complete through
 * completeOnNewScheduler, even when the answer comes at once on the subscribing thread.
 */
#include "sdk/invites/check_google_play_referrer_func.h"

#include <optional>
#include <utility>

#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/invites/referrer_step_scheduling.h"

namespace tellovant::sdk::invites {

namespace {

using internal::core::ReferrerReader;
using internal::functional::Void;
using internal::functional::reactive::Observable;
using internal::functional::reactive::Subscriber;

internal::core::log::Log& logger() {
  return internal::core::log::TvLog::of<CheckGooglePlayReferrerFunc>();
}

// Persists the referrer it receives, then lets the step go on unless start-up already went on without it.
class ReferrerHandler final : public ReferrerReader::CompletionHandler {
 public:
  ReferrerHandler(std::shared_ptr<ReferrerStore> store, std::shared_ptr<ReferrerStepWait> wait)
      : store_(std::move(store)), wait_(std::move(wait)) {}

  void onReferrerReceived(std::optional<ReferrerReader::Referrer> referrer) override {
    logger().debug("Got a response from fetchReferrer: %s", referrer);
    // Read before storing and used after it: lateness decides whether the stream goes on, not
    // whether the referrer is kept.
    const bool inTime = wait_->answeredInTime();
    // A late referrer is handled as any that arrives then: kept for the next app open, or reported.
    if (referrer) store_->storeReferrer(ReferrerSource::GOOGLE_PLAY, std::move(*referrer));
    // Comes after the store call, so the steps that follow start with the referrer already handed
    // over.
    if (inTime) completeOnNewScheduler(wait_->subscriber(), wait_->schedulers());
  }

 private:
  const std::shared_ptr<ReferrerStore> store_;
  const std::shared_ptr<ReferrerStepWait> wait_;
};

}  // namespace

Observable<Void> CheckGooglePlayReferrerFunc::call() {
  logger().debug("CheckGooglePlayReferrerFunc call, is first open: %s, is new install: %s", isFirstAppOpen_,
                 isNewInstall_);
  // These checks run when call() is invoked, before any stream exists. The reader is not among
  // them because it is optional.
  internal::core::component::requireInjected(referrerStore_, "referrerStore");
  internal::core::component::requireInjected(schedulersFactory_, "schedulersFactory");
  internal::core::component::requireInjected(timers_, "timers");
  const bool firstOpenOfNewInstall = isFirstAppOpen_ && isNewInstall_;
  // The lambda owns copies of everything it uses and does not refer to this, so it may be
  // subscribed after the step object has been released.
  return Observable<Void>::create([firstOpenOfNewInstall, reader = referrerReader_, store = referrerStore_,
                                   schedulers = schedulersFactory_,
                                   timers = timers_](const std::shared_ptr<Subscriber<Void>>& subscriber) {
    if (firstOpenOfNewInstall) logger().debug("It's a first app launch, let's check Google Play referral data");
    // The reader is tested before a wait is started; otherwise a missing reader would hold
    // start-up until the deadline, with nobody to answer.
    if (firstOpenOfNewInstall && reader) {
      auto wait = ReferrerStepWait::start(subscriber, schedulers, *timers, "The install referrer service");
      reader->fetchReferrer(std::make_shared<ReferrerHandler>(store, std::move(wait)));
    } else {
      // Covers a later open, an install that is not new and a missing reader alike.
      completeOnNewScheduler(subscriber, *schedulers);
    }
  });
}

}  // namespace tellovant::sdk::invites
