// Answers the host's requests for the current referral data (kept in InvitesAppRepo) once that data is
// settled: while the app is not active, or while a deep link that opened it is being processed, a
// request waits, and every waiting request is answered, the most recent first, as soon as the app is
// active and no link is in progress. The app-delegate hooks drive it: onResume with the link that
// opened the app, onResume without a link when the app became active, onPause when it resigned active.
//
//   state (data settled, link in progress)   a request         events
//   false, false (start, after onPause)      waits             resume: true, false, answers; link: false, true
//   true, false                              answered at once  pause: false, false; link: true, true
//   any, true                                waits             link processed: true, false, answers;
//                                                              pause: false, true; resume: true, true
//
// A link that fails still ends the wait (the referral data is then as it was). Registered once per
// process. Thread-safe: the state and the waiting requests share one lock, so a request can not slip in
// behind the answering of the others; callbacks are called outside it, on the thread that settles (the
// main thread) or, for an immediate answer, on the requesting thread.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sdk/internal/core/component/type_description.h"
#include "sdk/invites/fetch_referral_data_callback.h"
#include "sdk/invites/invites_app_repo.h"
#include "sdk/invites/referrer_store.h"

namespace tellovant::sdk::invites {

class ReferralDataFetcher : public std::enable_shared_from_this<ReferralDataFetcher> {
 public:
  // Both are required (NullPointerException naming the missing one).
  ReferralDataFetcher(std::shared_ptr<ReferrerStore> referrerStore, std::shared_ptr<InvitesAppRepo> invitesAppRepo);
  ReferralDataFetcher(const ReferralDataFetcher&) = delete;
  ReferralDataFetcher& operator=(const ReferralDataFetcher&) = delete;

  static auto injection() {
    using namespace internal::core::component;
    return describe<ReferralDataFetcher>().injectConstructor(param<ReferrerStore>(), param<InvitesAppRepo>());
  }

  // Answers with the current referral data (null when none is known) at once, on this thread, when the
  // data is settled; otherwise keeps the callback (required, NullPointerException) until it is.
  void getLatestReferralData(std::shared_ptr<FetchReferralDataCallback> callback);
  // The app became active (`link` absent or empty), or was opened with `link`, which is handed to the
  // ReferrerStore as a deep link. Call on the main thread.
  void onResume(std::optional<std::string> link);
  // The app resigned active: requests wait until the next onResume. Call on the main thread.
  void onPause();

 private:
  // Marks the data settled, and the link in progress processed when `linkProcessed` is set; then, when
  // no link is in progress, answers every waiting request outside the lock.
  void settle(bool linkProcessed);

  const std::shared_ptr<ReferrerStore> referrerStore_;
  const std::shared_ptr<InvitesAppRepo> invitesAppRepo_;
  std::mutex lock_;
  bool fetchingInProgress_ = false;                                        // guarded
  bool latestDataFetched_ = false;                                         // guarded
  std::vector<std::shared_ptr<FetchReferralDataCallback>> pendingCallbacks_;  // guarded; the last is the newest
};

}  // namespace tellovant::sdk::invites
