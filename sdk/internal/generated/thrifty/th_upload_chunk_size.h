// Media upload chunk sizes by network type.
#pragma once

#include <cstdint>
#include <optional>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Keeps one optional 64-bit size per network type and is nested in THSdkAuthResponse as
// uploadChunkSize.
struct THUploadChunkSize : Record<THUploadChunkSize> {
  std::optional<int64_t> wifi;
  std::optional<int64_t> lte;
  std::optional<int64_t> tg;
  // A separate value, not an automatic fallback: if lte is unset, this struct does not replace it
  // with other.
  std::optional<int64_t> other;

  static constexpr auto fields() {
    return std::tuple{field<1, &THUploadChunkSize::wifi>("wifi"),
                      field<2, &THUploadChunkSize::lte>("lte"),
                      field<3, &THUploadChunkSize::tg>("tg"),
                      field<4, &THUploadChunkSize::other>("other")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty
