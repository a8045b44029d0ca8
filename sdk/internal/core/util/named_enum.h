// The shape of the SDK's small closed enumerations: a constant knows its ordinal and name, and the
// enumeration offers values, valueOf and fromOrdinal. A concrete enumeration derives from NamedEnum,
// declares `enum Value` with its constants in ordinal order and `NAMES` spelled the same, and converts
// from and to Value, so constants read `OperationSystem::IOS` and work in switch statements.
// Constants are plain values; everything here is immutable and safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core::util {

template <class Derived>
class NamedEnum {
 public:
  constexpr int32_t ordinal() const { return ordinal_; }
  std::string_view name() const { return Derived::NAMES[static_cast<size_t>(ordinal_)]; }
  // The text form of a constant is its name.
  std::string toString() const { return std::string(name()); }

  // Every constant, in ordinal order, as a fresh list.
  static std::vector<Derived> values() {
    std::vector<Derived> all;
    all.reserve(Derived::NAMES.size());
    for (size_t i = 0; i < Derived::NAMES.size(); ++i) {
      all.push_back(Derived(static_cast<typename Derived::Value>(i)));
    }
    return all;
  }

  // The constant with exactly this name; any other text, or none, raises IllegalArgumentException
  // whose message is the text given.
  static Derived valueOf(std::optional<std::string_view> name) {
    if (name) {
      for (size_t i = 0; i < Derived::NAMES.size(); ++i) {
        if (Derived::NAMES[i] == *name) return Derived(static_cast<typename Derived::Value>(i));
      }
      throw exception::IllegalArgumentException(std::string(*name));
    }
    throw exception::IllegalArgumentException(std::nullopt);
  }

  // The constant of this ordinal, or absent when there is none.
  static std::optional<Derived> fromOrdinal(int64_t ordinal) {
    if (ordinal < 0 || ordinal >= static_cast<int64_t>(Derived::NAMES.size())) return std::nullopt;
    return Derived(static_cast<typename Derived::Value>(ordinal));
  }

 protected:
  constexpr explicit NamedEnum(int32_t ordinal) : ordinal_(ordinal) {}

 private:
  int32_t ordinal_;
};

}  // namespace tellovant::sdk::internal::core::util
