// Where every referrer of an app open is handed, whatever its source. Before the session is
// initialised a referrer is persisted for the start-up's app-open request (PersistedReferrers); after
// it, a deep link is sent at once in an app-open request of its own (TrackInviteLinkClickUseCase), and a
// referrer of another source is only reported to analytics ("install_referrer_received_after_init").
// Registered once per process; keeps no mutable state, so it may be called from any thread.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "sdk/completion_callback.h"
#include "sdk/internal/analytics/analytics_event_tracker.h"
#include "sdk/internal/analytics/timestamp_calculator.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/session_state_checker.h"
#include "sdk/invites/referrer_source.h"

namespace tellovant::sdk::invites {

class ReferrerStore {
 public:
  using Parameters = std::unordered_map<std::string, std::string>;

  // Every collaborator is required (NullPointerException naming the missing one).
  ReferrerStore(std::shared_ptr<internal::core::SessionStateChecker> sessionStateChecker,
                std::shared_ptr<internal::analytics::AnalyticsEventTracker> analyticsEventTracker,
                std::shared_ptr<internal::core::LocalStorage> localStorage,
                std::shared_ptr<internal::analytics::TimestampCalculator> timestampCalculator);
  ReferrerStore(const ReferrerStore&) = delete;
  ReferrerStore& operator=(const ReferrerStore&) = delete;

  static auto injection() {
    using namespace internal::core::component;
    return describe<ReferrerStore>().injectConstructor(
        param<internal::core::SessionStateChecker>(), param<internal::analytics::AnalyticsEventTracker>(),
        param<internal::core::LocalStorage>(), param<internal::analytics::TimestampCalculator>());
  }

  // Handles the referrer (see above) and always ends with exactly one call of the callback (required):
  // onSuccess at once on this thread when the referrer was persisted or tracked; for a deep link after
  // initialisation, the outcome of its app-open request on the main thread. A failure to persist or to
  // start that request reaches onFailure.
  void storeReferrer(ReferrerSource source, Parameters parameters, std::shared_ptr<CompletionCallback> callback);
  // The same without anyone to tell.
  void storeReferrer(ReferrerSource source, Parameters parameters);

 private:
  void trackReferrerAfterInit(ReferrerSource source, const Parameters& parameters);

  const std::shared_ptr<internal::core::SessionStateChecker> sessionStateChecker_;
  const std::shared_ptr<internal::analytics::AnalyticsEventTracker> analyticsEventTracker_;
  const std::shared_ptr<internal::core::LocalStorage> localStorage_;
  const std::shared_ptr<internal::analytics::TimestampCalculator> timestampCalculator_;
};

}  // namespace tellovant::sdk::invites
