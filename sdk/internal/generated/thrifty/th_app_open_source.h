// Where a referrer came from.
#pragma once

#include <array>
#include <cstdint>

#include "sdk/internal/generated/thrifty/wire_enum.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Numbers the five referrer sources 0 to 4 and pairs each with its name in an EnumTable
// specialization.
enum class THAppOpenSource : int32_t {
  Facebook = 0,
  Google = 1,
  DeepLink = 2,
  API = 3,
  Manual = 4,
};

template <>
struct EnumTable<THAppOpenSource> {
  // Size and list must change together: std::array rejects too many entries but does not by itself
  // demand a full list.
  static constexpr std::array<EnumEntry<THAppOpenSource>, 5> constants{{
      {THAppOpenSource::Facebook, "Facebook"},
      {THAppOpenSource::Google, "Google"},
      {THAppOpenSource::DeepLink, "DeepLink"},
      {THAppOpenSource::API, "API"},
      {THAppOpenSource::Manual, "Manual"},
  }};
};

}  // namespace tellovant::sdk::internal::generated::thrifty
