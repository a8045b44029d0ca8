// The server's verdict on a purchase receipt: the validated purchases and a new checkpoint.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_receipt_item.h"

namespace tellovant::sdk::internal::generated::thrifty {

struct THReceipt : Record<THReceipt> {
  std::optional<std::vector<THReceiptItem>> items;
  std::optional<std::string> checkpoint;

  static constexpr auto fields() {
    return std::tuple{field<1, &THReceipt::items>("items"),
                      field<2, &THReceipt::checkpoint>("checkpoint")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty
