#include "sdk/pushnotifications/push_payload_values.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace tellovant::sdk::pushnotifications::payload {

namespace {

// `value` truncated toward zero into [min, max] of I, NaN as 0.
template <class I>
I saturate(double value) {
  if (std::isnan(value)) return 0;
  // The limits as doubles: min is exact (a power of two), max + 1 is the first value out of range.
  constexpr double lower = static_cast<double>(std::numeric_limits<I>::min());
  constexpr double upperExclusive = -lower;
  if (value <= lower) return std::numeric_limits<I>::min();
  if (value >= upperExclusive) return std::numeric_limits<I>::max();
  return static_cast<I>(value);
}

}  // namespace

int64_t toInt64(const nlohmann::json& number) {
  if (number.is_number_float()) return saturate<int64_t>(number.get<double>());
  if (number.is_number_unsigned()) return static_cast<int64_t>(number.get<uint64_t>());
  return number.get<int64_t>();
}

int32_t toInt32(const nlohmann::json& number) {
  if (number.is_number_float()) return saturate<int32_t>(number.get<double>());
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(toInt64(number))));
}

std::unordered_map<std::string, std::string> textMapOf(const nlohmann::json& object) {
  std::unordered_map<std::string, std::string> texts;
  for (const auto& [key, value] : object.items()) {
    if (value.is_null()) continue;
    texts.emplace(key, value.is_string() ? value.get<std::string>() : value.dump());
  }
  return texts;
}

}  // namespace tellovant::sdk::pushnotifications::payload
