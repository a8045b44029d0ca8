// The process's analytics queue: events in memory, mirrored as JSON (AnalyticsQueueJson) in local
// storage under "analytics_queue", so that they survive a restart of the app. A queue stored by
// another user is thrown away at load, and one that cannot be read is logged and removed (the events
// read before the fault are kept and written back).
//
// Every change is written later on the writer executor: PERSIST_DELAY after the last of a burst of
// changes, but never more than MAX_PERSIST_DELAY after the first unwritten one, so a steady stream of
// events cannot put the write off for ever; flush writes at once. Each write stores the queue as it is
// when the write runs, with the user stored at that moment ("queue_userid"). The queue holds at most
// MAX_QUEUE_SIZE events; beyond that the oldest are dropped with a warning, at load as when queueing.
//
// Thread-safety: every operation is safe from any thread. One lock guards the list and the write
// schedule; writes are serialised by a second lock taken before it, so two writes never overlap and
// the last one stores the latest queue. Storage is only touched outside the first lock.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "sdk/internal/analytics/analytics_queue_component.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/util/scheduled_executor.h"

namespace tellovant::sdk::internal::analytics {

class AnalyticsQueueComponentImpl final : public AnalyticsQueueComponent {
 public:
  static constexpr std::chrono::milliseconds PERSIST_DELAY{100};
  static constexpr std::chrono::milliseconds MAX_PERSIST_DELAY{1000};
  static constexpr size_t MAX_QUEUE_SIZE = 10000;

  struct Delays {
    std::chrono::milliseconds persist = PERSIST_DELAY;
    std::chrono::milliseconds maxPersist = MAX_PERSIST_DELAY;
  };

  // Loads the stored queue now. Writes run on one executor thread shared by every queue of the process.
  explicit AnalyticsQueueComponentImpl(std::shared_ptr<core::LocalStorage> localStorage);
  // The same with writes on `writer` after the given delays. Both pointers are required
  // (NullPointerException naming the missing one).
  AnalyticsQueueComponentImpl(std::shared_ptr<core::LocalStorage> localStorage,
                              std::shared_ptr<core::util::ScheduledExecutor> writer, Delays delays);
  // Writes a pending change at once, so nothing queued is lost.
  ~AnalyticsQueueComponentImpl() override;
  AnalyticsQueueComponentImpl(const AnalyticsQueueComponentImpl&) = delete;
  AnalyticsQueueComponentImpl& operator=(const AnalyticsQueueComponentImpl&) = delete;

  static auto injection() {
    return core::component::describe<AnalyticsQueueComponentImpl>().injectConstructor(
        core::component::param<core::LocalStorage>());
  }

  void queueEvent(AnalyticsEventPtr event) override;
  void queueEventList(const AnalyticsEventList& events) override;
  void dequeueEvent(const AnalyticsEventPtr& event) override;
  void dequeueEvents(const AnalyticsEventList& events) override;
  int32_t getQueueSize() override;
  AnalyticsEventList getQueuedEvents() override;
  void clearQueue() override;
  void flush() override;

 private:
  struct State;

  const std::shared_ptr<State> state_;
};

}  // namespace tellovant::sdk::internal::analytics
