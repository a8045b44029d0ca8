// The analytics batches the emulator received, per app and user: each batch as it arrived, and each
// event once per unique id, so a batch sent again (after its answer was lost) is recognised and its
// events are not counted twice. Thread-safe; it takes the state's lock only to check a session, never
// while holding its own.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "emulator/src/emulator_state.h"
#include "olvex_types.h"

namespace tellovant::emulator {

// One batch as received.
struct ReceivedAnalyticsBatch {
  std::string sessionId;
  olvex::THSuperProperties commonProperties;
  std::vector<olvex::THAnalyticsBaseEvent> events;
};

// One event, known by its unique id.
struct ReceivedAnalyticsEvent {
  // The copy that arrived last (a resend carries a higher retry count).
  olvex::THAnalyticsBaseEvent event;
  // How many times the id arrived.
  int receipts = 0;
};

class AnalyticsStore {
 public:
  // `state` must outlive the store.
  explicit AnalyticsStore(EmulatorState& state) : state_(state) {}
  AnalyticsStore(const AnalyticsStore&) = delete;
  AnalyticsStore& operator=(const AnalyticsStore&) = delete;

  // Records a batch for the session's user. Throws THErrors: InvalidSession as requireSession does,
  // MissingFields (recording nothing) when an event has no name, no id or no device time.
  void trackAnalyticsEvents(const std::string& sessionId, const olvex::THSuperProperties& commonProperties,
                            const std::vector<olvex::THAnalyticsBaseEvent>& events);

  // Control helpers for tests and the sample app; they check no session.
  //
  // The user's batches in arrival order.
  std::vector<ReceivedAnalyticsBatch> batchesOf(const std::string& appId, const std::string& userId) const;
  // The user's events, each once, in order of first arrival.
  std::vector<ReceivedAnalyticsEvent> eventsOf(const std::string& appId, const std::string& userId) const;
  // Forgets every batch.
  void clear();

 private:
  struct UserAnalytics {
    std::vector<ReceivedAnalyticsBatch> batches;
    std::vector<ReceivedAnalyticsEvent> events;
    std::map<std::string, std::size_t> eventIndex;  // unique id -> position in events
  };
  using UserKey = std::pair<std::string, std::string>;  // app id, user id

  EmulatorState& state_;
  mutable std::mutex mutex_;
  std::map<UserKey, UserAnalytics> users_;
};

}  // namespace tellovant::emulator
