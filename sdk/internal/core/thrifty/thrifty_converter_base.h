// Null-safe reading of the optional numbers and flags of wire records for the feature converters: an
// absent value reads as 0 or false. Stateless and thread-safe.
#pragma once

#include <cstdint>
#include <optional>

namespace tellovant::sdk::internal::core::thrifty {

class ThriftyConverterBase {
 public:
  ThriftyConverterBase() = delete;

  // The flag, false when absent.
  static bool safeUnbox(const std::optional<bool>& value) { return value.value_or(false); }
  // The number, 0 when absent; a 64-bit number keeps its low 32 bits.
  static int32_t safeUnbox(const std::optional<int32_t>& value) { return value.value_or(0); }
  static int32_t safeUnbox(const std::optional<int64_t>& value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value.value_or(0)));
  }
  // The number, 0 when absent.
  static int64_t safeUnboxLong(const std::optional<int64_t>& value) { return value.value_or(0); }
  static int64_t safeUnboxLong(const std::optional<int32_t>& value) { return value.value_or(0); }
};

}  // namespace tellovant::sdk::internal::core::thrifty
