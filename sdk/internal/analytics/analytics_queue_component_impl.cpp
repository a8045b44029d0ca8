#include "sdk/internal/analytics/analytics_queue_component_impl.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/internal/analytics/analytics_queue_json.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/internal/core/util/thread_scheduled_executor.h"

namespace tellovant::sdk::internal::analytics {

namespace {

using core::LocalStorageKey;
using core::util::ScheduledExecutor;
using std::chrono::milliseconds;

core::log::TvLog& logger() {
  return core::log::TvLog::of<AnalyticsQueueComponentImpl>();
}

// Whether debug lines are written, so that their arguments are built only then.
bool debugEnabled() { return logger().currentLogLevel().value() >= core::log::Log::Level::DEBUG.value(); }

// The writer every queue of the process shares; it is never shut down, nor destroyed at exit.
std::shared_ptr<ScheduledExecutor> sharedWriter() {
  static const auto& writer = *new std::shared_ptr<ScheduledExecutor>(std::make_shared<core::util::ThreadScheduledExecutor>());
  return writer;
}

// Warns of the events a full queue dropped to take new ones.
void warnFull(size_t dropped) {
  if (dropped == 0) return;
  logger().warn("Analytics queue is full (%d events), dropped the %d oldest",
                static_cast<int64_t>(AnalyticsQueueComponentImpl::MAX_QUEUE_SIZE), static_cast<int64_t>(dropped));
}

}  // namespace

struct AnalyticsQueueComponentImpl::State : std::enable_shared_from_this<State> {
  State(std::shared_ptr<core::LocalStorage> localStorage, std::shared_ptr<ScheduledExecutor> executor, Delays d)
      : storage(std::move(localStorage)), writer(std::move(executor)), delays(d) {}

  // Reads the stored queue into `queue`; see the header for what happens to a foreign or unreadable one.
  void load();
  // Records a change: the write comes PERSIST_DELAY after the last change, but no later than
  // MAX_PERSIST_DELAY after the first change it covers. Requires `lock`.
  void scheduleWriteLocked();
  // Schedules the write to run at `due`. Requires `lock`.
  void scheduleWriteAtLocked(ScheduledExecutor::Clock::time_point due);
  // Writes the queue as it is now: for the scheduled write number `scheduled`, or, without one, at
  // once in place of the pending write.
  void write(std::optional<uint64_t> scheduled);
  // Drops the oldest events beyond MAX_QUEUE_SIZE; returns how many. Requires `lock`.
  size_t trimLocked();
  // Stores `events` as the queue of the user stored now. Requires `writeLock`.
  void store(const AnalyticsEventList& events);

  const std::shared_ptr<core::LocalStorage> storage;
  const std::shared_ptr<ScheduledExecutor> writer;
  const Delays delays;

  // Where the last write put an event's stored form in its text, with the retry count it holds.
  struct StoredEvent {
    // The event, not kept alive: an event the queue let go is freed at once, by whoever held it
    // last, and this entry only keeps its identity from being taken by another event.
    std::weak_ptr<AnalyticsEvent> event;
    int64_t retryCount = 0;
    size_t offset = 0;
    size_t length = 0;

    bool isOf(const AnalyticsEventPtr& other) const {
      return !event.owner_before(other) && !other.owner_before(event);
    }
  };

  std::mutex writeLock;  // serialises writes; taken before `lock`
  // The text of the last write and its events in queue order, so that an event waiting in the queue
  // is serialised once, then copied from there by the writes that follow. Guarded by writeLock.
  std::string storedText;
  std::vector<StoredEvent> storedEvents;
  // The same for the write being made, and the queue it writes, kept between writes so that their
  // capacity is reused. Guarded by writeLock.
  std::string nextText;
  std::vector<StoredEvent> nextEvents;
  AnalyticsEventList snapshot;
  std::mutex lock;
  std::deque<AnalyticsEventPtr> queue;                           // guarded by lock
  std::shared_ptr<ScheduledExecutor::ScheduledTask> pendingWrite;  // guarded by lock
  uint64_t writeGeneration = 0;                                  // guarded by lock
  std::optional<ScheduledExecutor::Clock::time_point> firstUnwrittenChange;  // guarded by lock
  std::optional<ScheduledExecutor::Clock::time_point> lastChange;            // guarded by lock
};

void AnalyticsQueueComponentImpl::State::load() {
  AnalyticsEventList loaded;
  bool removed = false;
  try {
    if (storage->contains(LocalStorageKey::ANALYTICS_QUEUE)) {
      auto read = AnalyticsQueueJson::read(storage->getString(LocalStorageKey::ANALYTICS_QUEUE).value_or(""),
                                           storage->getString(LocalStorageKey::USER_ID));
      switch (read.outcome) {
        case AnalyticsQueueJson::Outcome::LOADED:
          break;
        case AnalyticsQueueJson::Outcome::OTHER_USER:
          logger().debug("Persisted analytics queue belongs to a different user, deleting it");
          storage->remove(LocalStorageKey::ANALYTICS_QUEUE);
          removed = true;
          break;
        case AnalyticsQueueJson::Outcome::UNREADABLE:
          logger().error("Persisted analytics queue uses old format, deleting it: %s; %d events before the fault "
                         "are kept",
                         read.failure, static_cast<int64_t>(read.events.size()));
          storage->remove(LocalStorageKey::ANALYTICS_QUEUE);
          removed = true;
          break;
      }
      loaded = std::move(read.events);
    }
  } catch (...) {
    logger().error("Failed to load the persisted analytics queue: %s", core::exception::toStringOf(std::current_exception()));
  }
  size_t dropped = 0;
  {
    std::lock_guard guard(lock);
    queue.assign(loaded.begin(), loaded.end());
    dropped = trimLocked();
    // Events kept from a queue that could not be read in full, or trimmed, are not stored as they are
    // now: store them again.
    if ((removed || dropped > 0) && !queue.empty()) scheduleWriteLocked();
  }
  if (dropped > 0) {
    logger().warn("Persisted analytics queue holds %d events, more than the %d kept: dropped the %d oldest",
                  static_cast<int64_t>(loaded.size()), static_cast<int64_t>(MAX_QUEUE_SIZE),
                  static_cast<int64_t>(dropped));
  }
}

void AnalyticsQueueComponentImpl::State::scheduleWriteLocked() {
  lastChange = writer->now();
  if (!firstUnwrittenChange) firstUnwrittenChange = lastChange;
  // A pending write moves itself to its new time when it comes due, so a change costs no timer.
  if (!pendingWrite) scheduleWriteAtLocked(*lastChange + delays.persist);
}

void AnalyticsQueueComponentImpl::State::scheduleWriteAtLocked(ScheduledExecutor::Clock::time_point due) {
  const uint64_t generation = ++writeGeneration;
  const auto delay = std::chrono::ceil<milliseconds>(due - writer->now());
  pendingWrite = writer->schedule(
      [weak = weak_from_this(), generation] {
        if (auto state = weak.lock()) state->write(generation);
      },
      std::max(milliseconds(0), delay));
}

void AnalyticsQueueComponentImpl::State::write(std::optional<uint64_t> scheduled) {
  std::lock_guard writing(writeLock);
  {
    std::lock_guard guard(lock);
    if (scheduled) {
      if (*scheduled != writeGeneration) return;  // replaced by a flush
      const auto due = std::min(*lastChange + delays.persist, *firstUnwrittenChange + delays.maxPersist);
      if (writer->now() < due) {
        scheduleWriteAtLocked(due);
        return;
      }
    } else {
      if (pendingWrite) pendingWrite->cancel();
      ++writeGeneration;
    }
    pendingWrite.reset();
    firstUnwrittenChange.reset();
    snapshot.assign(queue.begin(), queue.end());
  }
  store(snapshot);
  snapshot.clear();  // the queue alone keeps its events
}

size_t AnalyticsQueueComponentImpl::State::trimLocked() {
  if (queue.size() <= MAX_QUEUE_SIZE) return 0;
  const size_t excess = queue.size() - MAX_QUEUE_SIZE;
  queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(excess));
  return excess;
}

void AnalyticsQueueComponentImpl::State::store(const AnalyticsEventList& events) {
  try {
    AnalyticsQueueJson::openQueue(nextText, storage->getString(LocalStorageKey::USER_ID));
    nextEvents.clear();
    nextEvents.reserve(events.size());
    // The queue keeps its order and takes new events at the back, so the events of the last write
    // that are still queued come first, in the same order: each is looked for ahead of the previous
    // one found, and once one is not there, the rest are new too.
    size_t next = 0;  // the first event of the last write not passed yet
    for (const auto& event : events) {
      // Read before the event is serialised: a retry raised meanwhile makes the next write redo it.
      const int64_t retryCount = event->getRetryCount();
      const auto from = storedEvents.begin() + static_cast<std::ptrdiff_t>(next);
      const auto found = std::find_if(from, storedEvents.end(), [&](const StoredEvent& s) { return s.isOf(event); });
      next = static_cast<size_t>(found - storedEvents.begin()) + (found == storedEvents.end() ? 0 : 1);
      if (!nextEvents.empty()) nextText += ',';
      const size_t offset = nextText.size();
      if (found != storedEvents.end() && found->retryCount == retryCount) {
        nextText.append(storedText, found->offset, found->length);
      } else {
        AnalyticsQueueJson::appendEvent(nextText, *event);
      }
      nextEvents.push_back(StoredEvent{event, retryCount, offset, nextText.size() - offset});
    }
    AnalyticsQueueJson::closeQueue(nextText);
    storage->putString(LocalStorageKey::ANALYTICS_QUEUE, nextText);
    std::swap(storedText, nextText);
    std::swap(storedEvents, nextEvents);
    nextEvents.clear();  // the events no longer queued
  } catch (...) {
    logger().error("Failed to persist the analytics queue: %s", core::exception::toStringOf(std::current_exception()));
  }
}

AnalyticsQueueComponentImpl::AnalyticsQueueComponentImpl(std::shared_ptr<core::LocalStorage> localStorage)
    : AnalyticsQueueComponentImpl(std::move(localStorage), sharedWriter(), Delays{}) {}

AnalyticsQueueComponentImpl::AnalyticsQueueComponentImpl(std::shared_ptr<core::LocalStorage> localStorage,
                                                         std::shared_ptr<ScheduledExecutor> writer, Delays delays)
    : state_(std::make_shared<State>(std::move(localStorage), std::move(writer), delays)) {
  if (!state_->storage) throw core::exception::NullPointerException(std::string("localStorage"));
  if (!state_->writer) throw core::exception::NullPointerException(std::string("writer"));
  state_->load();
}

AnalyticsQueueComponentImpl::~AnalyticsQueueComponentImpl() {
  bool pending = false;
  {
    std::lock_guard guard(state_->lock);
    pending = state_->pendingWrite != nullptr;
  }
  if (pending) state_->write(std::nullopt);
}

void AnalyticsQueueComponentImpl::queueEvent(AnalyticsEventPtr event) {
  if (!event) return;
  if (debugEnabled()) logger().debug("Queue analytics event: %s", event);
  size_t dropped = 0;
  {
    std::lock_guard guard(state_->lock);
    state_->queue.push_back(std::move(event));
    dropped = state_->trimLocked();
    state_->scheduleWriteLocked();
  }
  warnFull(dropped);
}

void AnalyticsQueueComponentImpl::queueEventList(const AnalyticsEventList& events) {
  if (debugEnabled()) logger().debug("Queue analytics events: %s", events);
  size_t dropped = 0;
  {
    std::lock_guard guard(state_->lock);
    for (const auto& event : events) {
      if (event) state_->queue.push_back(event);
    }
    dropped = state_->trimLocked();
    state_->scheduleWriteLocked();
  }
  warnFull(dropped);
}

void AnalyticsQueueComponentImpl::dequeueEvent(const AnalyticsEventPtr& event) {
  if (debugEnabled()) logger().debug("Dequeue analytics event: %s", event);
  std::lock_guard guard(state_->lock);
  auto& queue = state_->queue;
  if (auto found = std::find(queue.begin(), queue.end(), event); event && found != queue.end()) queue.erase(found);
  state_->scheduleWriteLocked();
}

void AnalyticsQueueComponentImpl::dequeueEvents(const AnalyticsEventList& events) {
  if (debugEnabled()) logger().debug("Dequeue analytics events: %s", events);
  // Sorted addresses, searched by halves: cheaper than a hash set for a batch of events.
  std::vector<const AnalyticsEvent*> gone;
  gone.reserve(events.size());
  for (const auto& event : events) gone.push_back(event.get());
  std::sort(gone.begin(), gone.end());
  std::lock_guard guard(state_->lock);
  std::erase_if(state_->queue, [&](const AnalyticsEventPtr& event) {
    return std::binary_search(gone.begin(), gone.end(), event.get());
  });
  state_->scheduleWriteLocked();
}

int32_t AnalyticsQueueComponentImpl::getQueueSize() {
  int32_t size = 0;
  {
    std::lock_guard guard(state_->lock);
    size = static_cast<int32_t>(state_->queue.size());
  }
  if (debugEnabled()) logger().debug("queue size: %d", size);
  return size;
}

AnalyticsEventList AnalyticsQueueComponentImpl::getQueuedEvents() {
  std::lock_guard guard(state_->lock);
  return AnalyticsEventList(state_->queue.begin(), state_->queue.end());
}

void AnalyticsQueueComponentImpl::clearQueue() {
  if (debugEnabled()) logger().debug("Clear queue");
  std::lock_guard guard(state_->lock);
  state_->queue.clear();
  state_->scheduleWriteLocked();
}

void AnalyticsQueueComponentImpl::flush() { state_->write(std::nullopt); }

}  // namespace tellovant::sdk::internal::analytics
