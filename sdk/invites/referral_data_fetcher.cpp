/*
 * Holds back requests for referral data until two flags allow an answer, then serves them from the
 * repository. Requests either answer at once or join the pending list; settle is the one place
 * that empties it. onResume reaches settle directly when there is no link, or through a
 * LinkCompletion once the store has finished with the link. Flags and list change under the lock,
 * and callbacks run after it is released.
 */
#include "sdk/invites/referral_data_fetcher.h"

#include <functional>
#include <utility>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/internal/core/util/check.h"
#include "sdk/invites/referrer_parameters.h"

namespace tellovant::sdk::invites {

namespace {

using internal::core::exception::NullPointerException;

internal::core::log::Log& logger() {
  return internal::core::log::TvLog::of<ReferralDataFetcher>();
}

// Tells the fetcher, when it still exists, that its link was processed, whatever the outcome.
class LinkCompletion final : public CompletionCallback {
 public:
  explicit LinkCompletion(std::function<void()> done) : done_(std::move(done)) {}
  void onSuccess() override { done_(); }
  void onFailure(TellovantExceptionPtr) override { done_(); }

 private:
  const std::function<void()> done_;
};

}  // namespace

ReferralDataFetcher::ReferralDataFetcher(std::shared_ptr<ReferrerStore> referrerStore,
                                         std::shared_ptr<InvitesAppRepo> invitesAppRepo)
    : referrerStore_(std::move(referrerStore)), invitesAppRepo_(std::move(invitesAppRepo)) {
  // The members are checked, since the parameters have been moved from by now.
  if (!referrerStore_) throw NullPointerException(std::string("referrerStore"));
  if (!invitesAppRepo_) throw NullPointerException(std::string("invitesAppRepo"));
}

void ReferralDataFetcher::getLatestReferralData(std::shared_ptr<FetchReferralDataCallback> callback) {
  if (!callback) throw NullPointerException(std::string("callback"));
  {
    std::lock_guard guard(lock_);
    if (!latestDataFetched_ || fetchingInProgress_) {
      pendingCallbacks_.push_back(std::move(callback));
      return;
    }
  }
  // Called without the lock, because a callback may call back into this object and the mutex is
  // not recursive.
  callback->onSuccess(invitesAppRepo_->getReferralData());
}

void ReferralDataFetcher::onResume(std::optional<std::string> link) {
  if (internal::core::util::Check::isNullOrEmpty(link)) {
    settle(false);
    return;
  }
  logger().debug("Tellovant deep link detected: %s", link);
  {
    std::lock_guard guard(lock_);
    // Set before the link is handed over: if the completion ran first, settle would clear the flag
    // too early and it would then stay set, leaving requests waiting.
    fetchingInProgress_ = true;
  }
  // The weak pointer keeps a pending completion from prolonging the fetcher's life. It requires a
  // fetcher owned by a shared_ptr; without one, lock gives null and the wait would not end.
  auto completion = std::make_shared<LinkCompletion>([weak = weak_from_this()] {
    if (const auto fetcher = weak.lock()) fetcher->settle(true);
  });
  referrerStore_->storeReferrer(ReferrerSource::DEEP_LINK,
                                {{std::string(ReferrerParameters::SOURCE_URL), std::move(*link)}}, std::move(completion));
}

void ReferralDataFetcher::onPause() {
  std::lock_guard guard(lock_);
  // The link flag is left alone, so a link still being processed goes on holding requests back
  // after the next resume.
  latestDataFetched_ = false;
}

void ReferralDataFetcher::settle(bool linkProcessed) {
  std::vector<std::shared_ptr<FetchReferralDataCallback>> waiting;
  {
    std::lock_guard guard(lock_);
    if (linkProcessed) fetchingInProgress_ = false;
    latestDataFetched_ = true;
    // Swapping under the lock hands each waiting callback to one settle call only. With a link
    // still in progress the list stays for the completion to answer.
    if (!fetchingInProgress_) waiting.swap(pendingCallbacks_);
  }
  for (auto callback = waiting.rbegin(); callback != waiting.rend(); ++callback) {
    // Caught per callback, so one that throws does not keep the remaining ones from their answer.
    try {
      (*callback)->onSuccess(invitesAppRepo_->getReferralData());
    } catch (...) {
      logger().error("A referral data callback failed: %s", std::current_exception());
    }
  }
}

}  // namespace tellovant::sdk::invites
