/*
 * Checks every event of a batch before storing any, then files the batch under the app and user
 * its session belongs to. Each user's record holds the batches as sent and an indexed list with
 * one entry per event id. The readers return copies made under the mutex that guards the writes,
 * so later batches do not change a caller's result.
 */
#include "emulator/src/analytics_store.h"

#include "emulator/src/api_error.h"

namespace tellovant::emulator {

namespace {

// Positions count from 0: a third event without an id is reported as "events[2].id".
olvex::THErrors missingEventField(const std::string& name, std::size_t position) {
  return missingField("events[" + std::to_string(position) + "]." + name);
}

}  // namespace

void AnalyticsStore::trackAnalyticsEvents(const std::string& sessionId,
                                          const olvex::THSuperProperties& commonProperties,
                                          const std::vector<olvex::THAnalyticsBaseEvent>& events) {
  const SessionInfo session = state_.requireSession(sessionId);
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (!events[i].__isset.name) throw missingEventField("name", i);
    if (!events[i].__isset.id) throw missingEventField("id", i);
    if (!events[i].__isset.deviceTime) throw missingEventField("deviceTime", i);
  }
  std::lock_guard lock(mutex_);
  UserAnalytics& user = users_[{session.appId, session.userId}];
  user.batches.push_back({sessionId, commonProperties, events});
  for (const auto& event : events) {
    // An id seen before keeps its first position, as emplace leaves an existing entry alone. If a
    // new user's batch holds id "a" twice, the first makes entry 0 with 1 receipt; the second
    // replaces its event and makes it 2.
    auto [position, added] = user.eventIndex.emplace(event.id, user.events.size());
    if (added) user.events.push_back({event, 0});
    ReceivedAnalyticsEvent& known = user.events[position->second];
    known.event = event;
    ++known.receipts;
  }
}

std::vector<ReceivedAnalyticsBatch> AnalyticsStore::batchesOf(const std::string& appId,
                                                              const std::string& userId) const {
  std::lock_guard lock(mutex_);
  const auto found = users_.find({appId, userId});
  return found == users_.end() ? std::vector<ReceivedAnalyticsBatch>{} : found->second.batches;
}

std::vector<ReceivedAnalyticsEvent> AnalyticsStore::eventsOf(const std::string& appId,
                                                             const std::string& userId) const {
  std::lock_guard lock(mutex_);
  const auto found = users_.find({appId, userId});
  return found == users_.end() ? std::vector<ReceivedAnalyticsEvent>{} : found->second.events;
}

void AnalyticsStore::clear() {
  std::lock_guard lock(mutex_);
  users_.clear();
}

}  // namespace tellovant::emulator
