// The stored form of the analytics queue: one JSON object naming the user the events belong to
// ("queue_userid", a string or null) and the events in queue order ("queue"), each an object with
// "name", "timestamp", "unique_id", "retry_count" and "properties" (an object of strings and nulls).
// An older form is still read, never written: a top-level array of event objects whose keys carry a
// leading underscore ("_name", ...), without a user. Input is untrusted: every value is type-checked,
// nesting is bounded, and nothing a reader meets makes it raise. Stateless; safe from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/internal/analytics/analytics_event.h"

namespace tellovant::sdk::internal::analytics {

class AnalyticsQueueJson {
 public:
  static constexpr std::string_view JSON_KEY_QUEUE_USERID = "queue_userid";
  static constexpr std::string_view JSON_KEY_QUEUE = "queue";
  static constexpr std::string_view JSON_KEY_EVENT_NAME = "name";
  static constexpr std::string_view JSON_KEY_EVENT_TIMESTAMP = "timestamp";
  static constexpr std::string_view JSON_KEY_EVENT_UNIQUE_ID = "unique_id";
  static constexpr std::string_view JSON_KEY_EVENT_RETRY_COUNT = "retry_count";
  static constexpr std::string_view JSON_KEY_EVENT_PROPERTIES = "properties";
  // The key prefix of the older form.
  static constexpr std::string_view OLD_FORMAT_KEY_PREFIX = "_";
  // Deeper nesting than this is not a stored queue (ours nests three levels).
  static constexpr size_t MAX_NESTING = 8;

  enum class Outcome {
    LOADED,      // every event was read
    OTHER_USER,  // the queue names a user other than the current one; no event is kept
    UNREADABLE,  // reading stopped at a failure; the events read before it are kept
  };

  struct ReadResult {
    Outcome outcome = Outcome::LOADED;
    AnalyticsEventList events;
    // What went wrong, for UNREADABLE.
    std::string failure;
  };

  AnalyticsQueueJson() = delete;

  // Reads a stored queue for the user stored now (`currentUserId`, absent when none). A queue naming a
  // user is accepted only for that user; one naming none (null, or the older form) for anyone. Entries
  // without "unique_id" get a new random id, without "retry_count" 0, without "properties" an empty map.
  // Fails (UNREADABLE) on text that is not JSON or nests too deep, a top level that is neither object
  // nor array, an object without a "queue" array, an entry that is not an object, a missing, null or
  // mistyped name or timestamp, a mistyped optional value, or a queue naming a user while none is stored.
  static ReadResult read(std::string_view text, const std::optional<std::string>& currentUserId);

  // The stored form of `events` for `userId` (null when absent).
  static std::string write(const std::optional<std::string>& userId, const AnalyticsEventList& events);
  // The stored form of the queue built in place, in `out`, whose capacity is kept (so a buffer reused
  // for every write grows only with the queue): openQueue replaces what `out` held with the start for
  // `userId`, then come the events' stored forms (appendEvent, or copies of ones made before) in
  // order, separated by commas, and closeQueue ends it.
  static void openQueue(std::string& out, const std::optional<std::string>& userId);
  // Appends the stored form of one event (an element of "queue"), with its retry count as it is now.
  static void appendEvent(std::string& out, const AnalyticsEvent& event);
  static void closeQueue(std::string& out);
};

}  // namespace tellovant::sdk::internal::analytics
