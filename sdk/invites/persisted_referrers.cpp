/*
 * Turns referrer parameters into JSON text under a per-source storage key and back again. A read
 * returns both the raw text and the parameters parsed from it; the caller sends the parameters and
 * later hands the raw text to removeIfUnchanged, which compares it with what is stored then.
 * Parsing is lenient: unusable text or members lead to fewer parameters and a log line, not to an
 * exception from the JSON parser.
 */
#include "sdk/invites/persisted_referrers.h"

#include <mutex>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/internal/generated/thrifty/th_app_open_key.h"

namespace tellovant::sdk::invites {

namespace {

using internal::core::LocalStorageKey;
using Json = nlohmann::json;
using WireKey = internal::generated::thrifty::WireEnum<internal::generated::thrifty::THAppOpenKey>;

// Deeper nesting than a parameter map ever has is not read at all.
constexpr int kMaxDepth = 8;

// Thrown by the parser callback to abandon the text. Returning false there would only discard one
// value and read on through the rest.
class TooDeep {};

// One mutex serves every source and every storage object; as a function-local static it is created
// on first use, even when threads race for it.
std::mutex& storageLock() {
  static std::mutex lock;
  return lock;
}

internal::core::log::Log& logger() {
  return internal::core::log::TvLog::of<PersistedReferrers>();
}

// The JSON of the text, or absent when it is not JSON or nests too deep.
std::optional<Json> parseJson(std::string_view text) {
  try {
    return Json::parse(text.begin(), text.end(), [](int depth, Json::parse_event_t, Json&) {
      if (depth > kMaxDepth) throw TooDeep();
      return true;
    });
  } catch (const Json::exception&) {
  } catch (const TooDeep&) {
  }
  return std::nullopt;
}

bool isWireKey(std::string_view name) {
  for (const auto key : WireKey::values()) {
    if (WireKey::name(key) == name) return true;
  }
  return false;
}

}  // namespace

std::string_view PersistedReferrers::keyOf(ReferrerSource source) {
  switch (source) {
    case ReferrerSource::DEEP_LINK:
      return LocalStorageKey::REFERRER_DEEP_LINK;
    case ReferrerSource::GOOGLE_PLAY:
      return LocalStorageKey::REFERRER_GOOGLE;
    case ReferrerSource::FACEBOOK:
      return LocalStorageKey::REFERRER_FB;
  }
  return LocalStorageKey::REFERRER_DEEP_LINK;  // not reached: every source is listed
}

void PersistedReferrers::write(internal::core::LocalStorage& storage, ReferrerSource source,
                               const Parameters& parameters) {
  // Bytes that are not UTF-8 are replaced rather than failing the write.
  const auto text = Json(parameters).dump(-1, ' ', false, Json::error_handler_t::replace);
  // The text is built before the lock is taken, so the lock covers the storage access alone.
  std::lock_guard guard(storageLock());
  storage.putString(keyOf(source), text);
}

PersistedReferrers::Stored PersistedReferrers::read(internal::core::LocalStorage& storage, ReferrerSource source) {
  Stored stored;
  stored.text = storage.getString(keyOf(source));
  // Text that gives no parameters is still returned as text, so it too can be removed after an
  // answer.
  if (stored.text) stored.parameters = parse(*stored.text);
  return stored;
}

void PersistedReferrers::removeIfUnchanged(internal::core::LocalStorage& storage, ReferrerSource source,
                                           const std::optional<std::string>& text) {
  if (!text) return;
  // The comparison and the removal need the same lock as write; otherwise a referrer written
  // between the two would be deleted unsent.
  std::lock_guard guard(storageLock());
  if (storage.getString(keyOf(source)) == text) storage.remove(keyOf(source));
}

PersistedReferrers::Parameters PersistedReferrers::parse(std::string_view text) {
  const auto parsed = parseJson(text);
  if (!parsed) {
    logger().debug("Could not parse persisted referrel parameters.");
    return {};
  }
  Parameters parameters;
  // Iterating an array would offer its indexes as parameter names, so anything but an object ends
  // here.
  if (!parsed->is_object()) return parameters;
  for (const auto& [name, value] : parsed->items()) {
    // Example: {"Url":"a","Value":5} gives only Url, since 5 is a number and not a string.
    if (value.is_string() && isWireKey(name)) {
      parameters.emplace(name, value.get<std::string>());
    } else {
      logger().warn("Persisted referrer parameter '%s' can not be sent; it is dropped.", name);
    }
  }
  return parameters;
}

}  // namespace tellovant::sdk::invites
