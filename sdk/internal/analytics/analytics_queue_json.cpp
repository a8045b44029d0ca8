#include "sdk/internal/analytics/analytics_queue_json.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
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

// Whether all 8 bytes of `word` are plain, tested together: a byte sets its high bit in the mask
// below when its own is set, or (all bytes below 0x80, so the borrow tests are exact) when it is
// below 0x20, '"' or '\\'.
bool plainWord(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  const auto below = [](uint64_t w, uint8_t n) { return (w - kOnes * n) & ~w; };
  const auto equal = [&](char c) { return below(word ^ (kOnes * static_cast<uint8_t>(c)), 1); };
  return ((word | below(word, 0x20) | equal('"') | equal('\\')) & kHigh) == 0;
}

constexpr uint64_t kSpaces = 0x2020202020202020ULL;

// The `size` bytes (fewer than 8) at `from` as the first bytes of a word in memory order, the others
// spaces; read with two loads of 4 or 2 bytes that may overlap, or one of a byte.
uint64_t shortWord(const char* from, size_t size) {
  static_assert(std::endian::native == std::endian::little, "the bytes of a word are placed little-endian");
  const auto twoLoads = [&]<class Half>(Half) {
    Half head;
    Half tail;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + size - sizeof tail, sizeof tail);
    return uint64_t{head} | (uint64_t{tail} << (8 * (size - sizeof tail)));
  };
  uint64_t word = 0;
  if (size >= 4) {
    word = twoLoads(uint32_t{});
  } else if (size >= 2) {
    word = twoLoads(uint16_t{});
  } else if (size == 1) {
    word = static_cast<uint8_t>(*from);
  }
  return word | (kSpaces << (8 * size));
}

// Copies the `size` bytes at `from` to `to` while they are plain; returns whether all were. Eight
// bytes are tested and moved at once: a text shorter than that as one word padded with spaces (so 8
// bytes are written), a longer one ending with its last 8 bytes, which overlap the words before.
bool copyPlain(char* to, const char* from, size_t size) {
  const auto copyWord = [&](size_t pos, uint64_t word) {
    std::memcpy(to + pos, &word, sizeof word);
    return plainWord(word);
  };
  const auto wordAt = [&](size_t pos) {
    uint64_t word;
    std::memcpy(&word, from + pos, sizeof word);
    return word;
  };
  if (size < 8) return copyWord(0, shortWord(from, size));
  for (size_t pos = 0; pos + 8 < size; pos += 8) {
    if (!copyWord(pos, wordAt(pos))) return false;
  }
  return copyWord(size - 8, wordAt(size - 8));
}

// `"key":` with `Before` ahead of it, built at compile time; the key is plain.
template <char Before, const std::string_view& Key>
constexpr auto memberStartOf() {
  std::array<char, Key.size() + 4> text{};
  text[0] = Before;
  text[1] = '"';
  std::copy(Key.begin(), Key.end(), text.begin() + 2);
  text[Key.size() + 2] = '"';
  text[Key.size() + 3] = ':';
  return text;
}

template <char Before, const std::string_view& Key>
constexpr auto kMemberStart = memberStartOf<Before, Key>();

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

// Writes JSON text at the end of a string through a pointer. The string is first grown by the room
// the caller expects to fill; a piece that does not fit grows it again, and finish() cuts it to what
// was written. Until then the string's end holds unwritten bytes.
class TextWriter {
 public:
  TextWriter(std::string& out, size_t expected) : out_(out) { open(out.size(), expected); }
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Text that needs no escaping, as it is: a run fixed at compile time, or one character.
  template <size_t N>
  void raw(const std::array<char, N>& text) {
    fixed<N>(text.data());
  }
  template <size_t N>
  void raw(const char (&text)[N]) {
    fixed<N - 1>(text);
  }
  void raw(char c) {
    room(1);
    *at_++ = c;
  }
  // `value` as a JSON string. Invalid UTF-8 in a name or property is replaced by U+FFFD rather than
  // refused, so a write never fails and its text always reads back. A plain string (the usual case)
  // is copied in as it is tested.
  void string(std::string_view value) {
    room(std::max<size_t>(value.size(), 8) + 2);
    *at_ = '"';
    if (!copyPlain(at_ + 1, value.data(), value.size())) [[unlikely]] {
      escapedString(value);
      return;
    }
    at_[value.size() + 1] = '"';
    at_ += value.size() + 2;
  }
  void integer(int64_t value) {
    room(kMaxIntegerDigits);
    at_ = std::to_chars(at_, at_ + kMaxIntegerDigits, value).ptr;
  }
  // Cuts the string to the text written.
  void finish() { out_.resize(written()); }

 private:
  static constexpr size_t kMaxIntegerDigits = 20;  // a sign and 19 digits
  static constexpr size_t kGrowth = 256;           // at least this much room is made each time

  size_t written() const { return static_cast<size_t>(at_ - out_.data()); }

  template <size_t N>
  void fixed(const char* text) {
    room(N);
    std::memcpy(at_, text, N);
    at_ += N;
  }

  // Grows the string to hold `room` bytes past the first `written`.
  void open(size_t written, size_t room) {
    out_.resize(written + room);
    at_ = out_.data() + written;
    end_ = out_.data() + out_.size();
  }
  void room(size_t size) {
    if (static_cast<size_t>(end_ - at_) < size) [[unlikely]] grow(size);
  }
  // The rare paths stay out of line, so that the common ones inlined around them keep few registers.
  [[gnu::cold]] void grow(size_t size) { open(written(), std::max(size, kGrowth)); }
  [[gnu::cold]] void escapedString(std::string_view value) {
    out_.resize(written());
    out_ += '"';
    appendEscaped(out_, value);
    out_ += '"';
    open(out_.size(), 0);
  }

  std::string& out_;
  char* at_ = nullptr;
  char* end_ = nullptr;
};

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
  TextWriter text(out, 64 + (userId ? userId->size() : 0));
  text.raw(kMemberStart<'{', JSON_KEY_QUEUE_USERID>);
  if (userId) {
    text.string(*userId);
  } else {
    text.raw("null");
  }
  text.raw(kMemberStart<',', JSON_KEY_QUEUE>);
  text.raw('[');
  text.finish();
}

void AnalyticsQueueJson::appendEvent(std::string& out, const AnalyticsEvent& event) {
  const auto& properties = *event.getProperties();
  // The fixed text and the two integers take at most 112 bytes; the properties are guessed at (a
  // longer text makes more room as it goes).
  constexpr size_t kPropertyGuess = 32;
  TextWriter text(out, 112 + event.getName().size() + event.getUniqueId().size() + kPropertyGuess * properties.size());
  text.raw(kMemberStart<'{', JSON_KEY_EVENT_NAME>);
  text.string(event.getName());
  text.raw(kMemberStart<',', JSON_KEY_EVENT_TIMESTAMP>);
  text.integer(event.getTimestamp());
  text.raw(kMemberStart<',', JSON_KEY_EVENT_UNIQUE_ID>);
  text.string(event.getUniqueId());
  text.raw(kMemberStart<',', JSON_KEY_EVENT_RETRY_COUNT>);
  text.integer(event.getRetryCount());
  text.raw(kMemberStart<',', JSON_KEY_EVENT_PROPERTIES>);
  text.raw('{');
  bool first = true;
  for (const auto& [name, value] : properties) {
    if (!first) text.raw(',');
    first = false;
    text.string(name);
    text.raw(':');
    if (value) {
      text.string(*value);
    } else {
      text.raw("null");
    }
  }
  text.raw("}}");
  text.finish();
}

void AnalyticsQueueJson::closeQueue(std::string& out) { out += "]}"; }

}  // namespace tellovant::sdk::internal::analytics
