// How the push payload parser reads the values of a parsed JSON payload: numbers converted the way the
// core converts numbers, without undefined behaviour for any input, and objects copied into text maps.
// Stateless and thread-safe.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>

namespace tellovant::sdk::pushnotifications::payload {

// A JSON number as a 32-bit integer: an integer keeps its low 32 bits; a double is truncated toward
// zero and saturates at the 32-bit limits (NaN gives 0). Requires a number.
int32_t toInt32(const nlohmann::json& number);
// The same in 64 bits: an unsigned integer above the signed range wraps; a double saturates.
int64_t toInt64(const nlohmann::json& number);

// The entries of a JSON object as texts: a string stays as it is, null entries are left out, any other
// value becomes its compact JSON text (7, true, {"a":1}). Requires an object.
std::unordered_map<std::string, std::string> textMapOf(const nlohmann::json& object);

}  // namespace tellovant::sdk::pushnotifications::payload
