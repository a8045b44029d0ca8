#include "sdk/internal/analytics/analytics_queue_json.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>
#include <vector>

#include "sdk/internal/core/util/unicode.h"
#include "sdk/internal/core/util/uuid.h"

namespace tellovant::sdk::internal::analytics {

namespace {

using Json = nlohmann::json;

// Why reading stopped.
class Unreadable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether brackets and braces nest no deeper than the limit, strings aside.
bool nestingWithin(std::string_view text, size_t limit) {
  size_t depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

// The value of `key` in `object`, or null when the key is absent.
const Json* find(const Json& object, const std::string& key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

int64_t integerOf(const Json& value, const std::string& key) {
  if (value.is_number_unsigned()) {
    if (value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      throw Unreadable("\"" + key + "\" is out of range");
    }
    return static_cast<int64_t>(value.get<uint64_t>());
  }
  if (value.is_number_integer()) return value.get<int64_t>();
  throw Unreadable("\"" + key + "\" is not an integer");
}

const std::string& stringOf(const Json& value, const std::string& key) {
  if (!value.is_string()) throw Unreadable("\"" + key + "\" is not a string");
  return value.get_ref<const std::string&>();
}

AnalyticsEventPtr readEntry(const Json& entry, std::string_view prefix) {
  if (!entry.is_object()) throw Unreadable("an entry is not an object");
  const auto key = [prefix](std::string_view name) { return std::string(prefix) + std::string(name); };

  auto properties = std::make_shared<AnalyticsEvent::Properties>();
  const std::string propertiesKey = key(AnalyticsQueueJson::JSON_KEY_EVENT_PROPERTIES);
  if (const Json* stored = find(entry, propertiesKey)) {
    if (!stored->is_object() && !stored->is_null()) throw Unreadable("\"" + propertiesKey + "\" is not an object");
    if (stored->is_object()) {
      for (const auto& [name, value] : stored->items()) {
        if (value.is_null()) {
          properties->emplace(name, std::nullopt);
        } else {
          properties->emplace(name, stringOf(value, propertiesKey + "." + name));
        }
      }
    }
  }

  std::string uniqueId;
  const std::string uniqueIdKey = key(AnalyticsQueueJson::JSON_KEY_EVENT_UNIQUE_ID);
  if (const Json* stored = find(entry, uniqueIdKey); stored && !stored->is_null()) {
    uniqueId = stringOf(*stored, uniqueIdKey);
  } else {
    uniqueId = core::util::Uuid::randomText();
  }

  int64_t retryCount = 0;
  const std::string retryCountKey = key(AnalyticsQueueJson::JSON_KEY_EVENT_RETRY_COUNT);
  if (const Json* stored = find(entry, retryCountKey)) retryCount = integerOf(*stored, retryCountKey);

  const std::string nameKey = key(AnalyticsQueueJson::JSON_KEY_EVENT_NAME);
  const Json* name = find(entry, nameKey);
  if (!name) throw Unreadable("\"" + nameKey + "\" is missing");

  const std::string timestampKey = key(AnalyticsQueueJson::JSON_KEY_EVENT_TIMESTAMP);
  const Json* timestamp = find(entry, timestampKey);
  if (!timestamp) throw Unreadable("\"" + timestampKey + "\" is missing");

  return AnalyticsEvent::create(stringOf(*name, nameKey), std::move(properties), integerOf(*timestamp, timestampKey),
                                std::move(uniqueId), retryCount);
}

// Whether `byte` may stand in a JSON string as it is: printable ASCII other than the quote and the
// backslash.
bool plainByte(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  return code >= 0x20 && code < 0x80 && byte != '"' && byte != '\\';
}

// Whether all 8 bytes of `word` are plain, tested together: no high bit set, then (all bytes now
// below 0x80, so the borrow tests are exact) no byte below 0x20 and none equal to '"' or '\\'.
bool plainWord(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  const auto hasByteBelow = [](uint64_t w, uint64_t n) { return ((w - kOnes * n) & ~w & kHigh) != 0; };
  const auto hasZeroByte = [&](uint64_t w) { return hasByteBelow(w, 1); };
  return (word & kHigh) == 0 && !hasByteBelow(word, 0x20) && !hasZeroByte(word ^ (kOnes * '"')) &&
         !hasZeroByte(word ^ (kOnes * '\\'));
}

// Whether every byte of `value` is plain.
bool plainText(std::string_view value) {
  size_t pos = 0;
  for (; pos + 8 <= value.size(); pos += 8) {
    uint64_t word;
    std::memcpy(&word, value.data() + pos, sizeof word);
    if (!plainWord(word)) return false;
  }
  return std::all_of(value.begin() + static_cast<std::ptrdiff_t>(pos), value.end(), plainByte);
}

// Appends the escaped form of `value`, which holds at least one byte that is not plain.
void appendEscaped(std::string& out, std::string_view value) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (size_t pos = 0; pos < value.size();) {
    const char32_t codePoint = core::util::Unicode::nextCodePoint(value, pos);
    if (codePoint == '"' || codePoint == '\\') {
      out += '\\';
      out += static_cast<char>(codePoint);
    } else if (codePoint < 0x20) {
      out += "\\u00";
      out += kHex[codePoint >> 4];
      out += kHex[codePoint & 0xF];
    } else {
      core::util::Unicode::appendUtf8(out, codePoint);
    }
  }
}

// Appends `value` as a JSON string. Invalid UTF-8 in a name or property is replaced by U+FFFD rather
// than refused, so a write never fails and its text always reads back. A plain string (the usual
// case) goes in with its quotes as one run of bytes.
void appendString(std::string& out, std::string_view value) {
  if (plainText(value)) {
    const size_t at = out.size();
    out.resize(at + value.size() + 2);
    char* quoted = out.data() + at;
    quoted[0] = '"';
    std::memcpy(quoted + 1, value.data(), value.size());
    quoted[value.size() + 1] = '"';
    return;
  }
  out += '"';
  appendEscaped(out, value);
  out += '"';
}

void appendInteger(std::string& out, int64_t value) {
  char digits[24];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
  out.append(digits, end);
}

// `"key":` with the separator before it (none for the first member of an object).
std::string memberStart(std::string_view key, std::string_view before) {
  std::string text(before);
  appendString(text, key);
  text += ':';
  return text;
}

// The fixed runs of an event's stored form, built once from the keys.
struct EventRuns {
  std::string name = memberStart(AnalyticsQueueJson::JSON_KEY_EVENT_NAME, "{");
  std::string timestamp = memberStart(AnalyticsQueueJson::JSON_KEY_EVENT_TIMESTAMP, ",");
  std::string uniqueId = memberStart(AnalyticsQueueJson::JSON_KEY_EVENT_UNIQUE_ID, ",");
  std::string retryCount = memberStart(AnalyticsQueueJson::JSON_KEY_EVENT_RETRY_COUNT, ",");
  std::string properties = memberStart(AnalyticsQueueJson::JSON_KEY_EVENT_PROPERTIES, ",") + "{";
};

const EventRuns& eventRuns() {
  static const EventRuns runs;
  return runs;
}

}  // namespace

AnalyticsQueueJson::ReadResult AnalyticsQueueJson::read(std::string_view text,
                                                        const std::optional<std::string>& currentUserId) {
  ReadResult result;
  try {
    if (!nestingWithin(text, MAX_NESTING)) throw Unreadable("the text nests too deep");
    const Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) throw Unreadable("the text is not JSON");

    const Json* entries = nullptr;
    std::string_view prefix;
    if (root.is_array()) {
      entries = &root;
      prefix = OLD_FORMAT_KEY_PREFIX;
    } else if (root.is_object()) {
      const std::string userKey(JSON_KEY_QUEUE_USERID);
      if (const Json* owner = find(root, userKey); owner && !owner->is_null()) {
        const std::string& ownerId = stringOf(*owner, userKey);
        if (!currentUserId) throw Unreadable("the queue names a user while none is stored");
        if (ownerId != *currentUserId) {
          result.outcome = Outcome::OTHER_USER;
          return result;
        }
      }
      entries = find(root, std::string(JSON_KEY_QUEUE));
      if (!entries) throw Unreadable("\"queue\" is missing");
      if (!entries->is_array()) throw Unreadable("\"queue\" is not an array");
    } else {
      throw Unreadable("the top level is neither an object nor an array");
    }

    result.events.reserve(entries->size());
    for (const Json& entry : *entries) result.events.push_back(readEntry(entry, prefix));
  } catch (const std::exception& e) {
    result.outcome = Outcome::UNREADABLE;
    result.failure = e.what();
  }
  return result;
}

std::string AnalyticsQueueJson::write(const std::optional<std::string>& userId, const AnalyticsEventList& events) {
  std::string text;
  openQueue(text, userId);
  bool first = true;
  for (const auto& event : events) {
    if (!event) continue;
    if (!first) text += ',';
    first = false;
    appendEvent(text, *event);
  }
  closeQueue(text);
  return text;
}

void AnalyticsQueueJson::openQueue(std::string& out, const std::optional<std::string>& userId) {
  out.clear();
  out += "{\"";
  out += JSON_KEY_QUEUE_USERID;
  out += "\":";
  if (userId) {
    appendString(out, *userId);
  } else {
    out += "null";
  }
  out += ",\"";
  out += JSON_KEY_QUEUE;
  out += "\":[";
}

void AnalyticsQueueJson::appendEvent(std::string& out, const AnalyticsEvent& event) {
  const EventRuns& runs = eventRuns();
  const auto& properties = *event.getProperties();
  size_t size = 112 + event.getName().size() + event.getUniqueId().size();
  for (const auto& [name, value] : properties) size += name.size() + (value ? value->size() : 4) + 6;
  if (out.capacity() - out.size() < size) out.reserve(std::max(out.size() + size, 2 * out.capacity()));
  out += runs.name;
  appendString(out, event.getName());
  out += runs.timestamp;
  appendInteger(out, event.getTimestamp());
  out += runs.uniqueId;
  appendString(out, event.getUniqueId());
  out += runs.retryCount;
  appendInteger(out, event.getRetryCount());
  out += runs.properties;
  bool first = true;
  for (const auto& [name, value] : properties) {
    if (!first) out += ',';
    first = false;
    appendString(out, name);
    out += ':';
    if (value) {
      appendString(out, *value);
    } else {
      out += "null";
    }
  }
  out += "}}";
}

void AnalyticsQueueJson::closeQueue(std::string& out) { out += "]}"; }

}  // namespace tellovant::sdk::internal::analytics
