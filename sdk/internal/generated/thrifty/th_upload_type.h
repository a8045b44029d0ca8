// The kind of an uploaded file.
#pragma once

#include <array>
#include <cstdint>

#include "sdk/internal/generated/thrifty/wire_enum.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Pairs the wire numbers of the two upload kinds with the names WireEnum looks up.
enum class THUploadType : int32_t {
  IMAGE = 0,
  VIDEO = 1,
};

template <>
struct EnumTable<THUploadType> {
  // Each value equals its index, so 2 finds no constant.
  static constexpr std::array<EnumEntry<THUploadType>, 2> constants{{
      {THUploadType::IMAGE, "IMAGE"},
      {THUploadType::VIDEO, "VIDEO"},
  }};
};

}  // namespace tellovant::sdk::internal::generated::thrifty
