// One purchase validated by the server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Describes one purchase with its date, quantity and validity as 64-bit integers. THReceipt holds
// a list of these beside its checkpoint.
struct THReceiptItem : Record<THReceiptItem> {
  std::optional<std::string> productID;
  std::optional<std::string> transactionID;
  std::optional<int64_t> purchaseDate;
  std::optional<int64_t> quantity;
  // This is an integer and not a bool. An optional that holds 0 is still set, so check for
  // presence first and then compare the number.
  std::optional<int64_t> isValid;

  static constexpr auto fields() {
    return std::tuple{field<1, &THReceiptItem::productID>("productID"),
                      field<2, &THReceiptItem::transactionID>("transactionID"),
                      field<3, &THReceiptItem::purchaseDate>("purchaseDate"),
                      field<4, &THReceiptItem::quantity>("quantity"),
                      field<5, &THReceiptItem::isValid>("isValid")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty
