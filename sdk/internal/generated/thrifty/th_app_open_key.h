// One parameter inside a referrer source's data.
#pragma once

#include <array>
#include <cstdint>

#include "sdk/internal/generated/thrifty/wire_enum.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Gives four parameter keys fixed 32-bit values and pairs each with its text name through an
// EnumTable specialization.
enum class THAppOpenKey : int32_t {
  Url = 0,
  InstallBeginTimestamp = 1,
  ReferrerClickTimestamp = 2,
  Value = 3,
};

template <>
struct EnumTable<THAppOpenKey> {
  // A constant added to the enum needs an entry here and a larger array size, as a fifth entry in
  // an array of 4 does not compile.
  static constexpr std::array<EnumEntry<THAppOpenKey>, 4> constants{{
      {THAppOpenKey::Url, "Url"},
      {THAppOpenKey::InstallBeginTimestamp, "InstallBeginTimestamp"},
      {THAppOpenKey::ReferrerClickTimestamp, "ReferrerClickTimestamp"},
      {THAppOpenKey::Value, "Value"},
  }};
};

}  // namespace tellovant::sdk::internal::generated::thrifty
