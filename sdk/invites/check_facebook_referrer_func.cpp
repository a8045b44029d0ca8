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
using internal::functional::reactive::SchedulersFactory;
using internal::functional::reactive::Subscriber;

internal::core::log::Log& logger() {
  return internal::core::log::TvLog::of<CheckFacebookReferrerFunc>();
}

// Persists a link it receives, then lets the step go on: here when called on the subscribing thread,
// otherwise on a new background scheduler.
class AppLinkHandler final : public FacebookAppLinkData::CompletionHandler {
 public:
  AppLinkHandler(std::shared_ptr<ReferrerStore> store, std::shared_ptr<Subscriber<Void>> subscriber,
                 std::shared_ptr<SchedulersFactory> schedulers)
      : store_(std::move(store)), subscriber_(std::move(subscriber)), schedulers_(std::move(schedulers)) {}

  void onDeferredAppLinkDataFetched(std::optional<std::string> link) override {
    logger().debug("Got a response from fetchDeferredAppLinkData: %s", link);
    if (!internal::core::util::TextUtils::isEmptyTrimmed(link)) {
      store_->storeReferrer(ReferrerSource::FACEBOOK, {{std::string(ReferrerParameters::SOURCE_URL), std::move(*link)}});
    }
    if (std::this_thread::get_id() == subscribingThread_) {
      subscriber_->onNext(Void{});
      subscriber_->onCompleted();
    } else {
      completeOnNewScheduler(subscriber_, *schedulers_);
    }
  }

 private:
  const std::shared_ptr<ReferrerStore> store_;
  const std::shared_ptr<Subscriber<Void>> subscriber_;
  const std::shared_ptr<SchedulersFactory> schedulers_;
  const std::thread::id subscribingThread_ = std::this_thread::get_id();
};

}  // namespace

Observable<Void> CheckFacebookReferrerFunc::call() {
  logger().debug("CheckFacebookReferrerFunc call, is first open: %s, is new install: %s", isFirstAppOpen_,
                 isNewInstall_);
  internal::core::component::requireInjected(referrerStore_, "referrerStore");
  internal::core::component::requireInjected(schedulersFactory_, "schedulersFactory");
  const bool firstOpenOfNewInstall = isFirstAppOpen_ && isNewInstall_;
  return Observable<Void>::create([firstOpenOfNewInstall, appLinkData = facebookAppLinkData_, store = referrerStore_,
                                   schedulers = schedulersFactory_](const std::shared_ptr<Subscriber<Void>>& subscriber) {
    if (!firstOpenOfNewInstall) {
      subscriber->onNext(Void{});
      subscriber->onCompleted();
      return;
    }
    logger().debug("It's a first app launch, let's check FB referral data");
    auto handler = std::make_shared<AppLinkHandler>(store, subscriber, schedulers);
    if (appLinkData) {
      appLinkData->fetchDeferredAppLinkData(std::move(handler));
    } else {
      handler->onDeferredAppLinkDataFetched(std::nullopt);
    }
  });
}

}  // namespace tellovant::sdk::invites
