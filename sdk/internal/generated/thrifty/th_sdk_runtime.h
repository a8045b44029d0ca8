// The runtime that hosts the SDK.
#pragma once

#include <array>
#include <cstdint>

#include "sdk/internal/generated/thrifty/wire_enum.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Numbers the host runtimes from 0 to 3 and lists their names in EnumTable. THSuperProperties uses
// the type for its field 105.
enum class THSdkRuntime : int32_t {
  NATIVE = 0,
  UNITY = 1,
  MARMALADE = 2,
  CORDOVA = 3,
};

template <>
struct EnumTable<THSdkRuntime> {
  // Adding a runtime means extending the enum, this list and the array size 4 together.
  static constexpr std::array<EnumEntry<THSdkRuntime>, 4> constants{{
      {THSdkRuntime::NATIVE, "NATIVE"},
      {THSdkRuntime::UNITY, "UNITY"},
      {THSdkRuntime::MARMALADE, "MARMALADE"},
      {THSdkRuntime::CORDOVA, "CORDOVA"},
  }};
};

}  // namespace tellovant::sdk::internal::generated::thrifty
