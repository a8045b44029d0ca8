// Wire enums of the server API. Each enum is a plain `enum class` over int32_t whose enumerators carry
// the wire values, plus one EnumTable specialisation beside it listing the constants in ordinal order
// with their names. WireEnum<E> answers every question about such an enum (lookup by value or name,
// ordinal, name) from that table alone. Everything here is immutable and safe to use from any thread.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/type_names.h"

namespace tellovant::sdk::internal::generated::thrifty {

// One constant of a wire enum: the enumerator and its name as the server spells it.
template <class E>
struct EnumEntry {
  E constant;
  std::string_view name;
};

// Specialised beside each enum: `static constexpr std::array<EnumEntry<E>, N> constants`, in ordinal
// order, with strictly increasing values.
template <class E>
struct EnumTable;

template <class E>
concept WireEnumType = std::is_enum_v<E> && requires { EnumTable<E>::constants; };

template <WireEnumType E>
class WireEnum {
 public:
  // The constant whose wire value is `value`, or nullopt. Never fails.
  static constexpr std::optional<E> findByValue(int32_t value) noexcept {
    const auto index = indexOf(value);
    if (index < 0) return std::nullopt;
    return kConstants[static_cast<size_t>(index)].constant;
  }

  // Every constant in ordinal order, as a new vector.
  static std::vector<E> values() {
    std::vector<E> all;
    all.reserve(kConstants.size());
    for (const auto& entry : kConstants) all.push_back(entry.constant);
    return all;
  }

  // The constant named exactly `name` (case-sensitive). Throws IllegalArgumentException whose message
  // is `name` when no constant has it.
  static E valueOf(std::string_view name) {
    for (const auto& entry : kConstants) {
      if (entry.name == name) return entry.constant;
    }
    throw core::exception::IllegalArgumentException(std::string(name));
  }

  // The wire value of `constant`.
  static constexpr int32_t value(E constant) noexcept { return static_cast<int32_t>(constant); }

  // The position of `constant` in the table, or -1 for a number that is no constant of E.
  static constexpr int ordinal(E constant) noexcept { return indexOf(value(constant)); }

  // The name of `constant`, or an empty view for a number that is no constant of E.
  static constexpr std::string_view name(E constant) noexcept {
    const auto index = ordinal(constant);
    return index < 0 ? std::string_view() : kConstants[static_cast<size_t>(index)].name;
  }

  // The enum's own name ("THErrorCode"), as protocol errors quote it.
  static const std::string& typeName() {
    static const auto& kName = *new std::string(core::util::simpleName<E>());  // never destroyed
    return kName;
  }

 private:
  static constexpr const auto& kConstants = EnumTable<E>::constants;

  static constexpr bool valuesAscend() {
    for (size_t i = 1; i < kConstants.size(); ++i) {
      if (value(kConstants[i - 1].constant) >= value(kConstants[i].constant)) return false;
    }
    return true;
  }
  // True when the values are exactly 0..N-1, so a value is its own index.
  static constexpr bool isDense() {
    return value(kConstants.front().constant) == 0 &&
           value(kConstants.back().constant) == int32_t(kConstants.size()) - 1;
  }

  static constexpr int indexOf(int32_t wire) noexcept {
    static_assert(valuesAscend(), "an enum table lists its constants by increasing value");
    if constexpr (isDense()) {
      return wire >= 0 && wire < int32_t(kConstants.size()) ? wire : -1;
    } else {
      const auto it = std::lower_bound(kConstants.begin(), kConstants.end(), wire,
                                       [](const EnumEntry<E>& e, int32_t v) { return value(e.constant) < v; });
      return it != kConstants.end() && value(it->constant) == wire ? int(it - kConstants.begin()) : -1;
    }
  }
};

// The text form of a constant: its name.
template <WireEnumType E>
std::string toString(E constant) {
  return std::string(WireEnum<E>::name(constant));
}

}  // namespace tellovant::sdk::internal::generated::thrifty
