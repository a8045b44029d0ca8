// One purchase of a receipt in the older, flat form of the receipt parse call (dates as text).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Holds purchase data in a layout that is not interchangeable with THReceiptItem. Ids 1, 2 and 4
// agree in name and type, but id 3 is text here and an integer there, and id 5 is
// originalTransactionID here and isValid there.
struct THReceiptOld : Record<THReceiptOld> {
  std::optional<std::string> productID;
  std::optional<std::string> transactionID;
  // A string here, so it needs parsing before it can be compared with the int64_t date of
  // THReceiptItem.
  std::optional<std::string> purchaseDate;
  std::optional<int64_t> quantity;
  std::optional<std::string> originalTransactionID;
  std::optional<std::string> originalTransactionDate;
  std::optional<std::string> expiresDate;
  // An integer, unlike the product and transaction ids, which are strings.
  std::optional<int64_t> webOrderLineItemID;
  // An unset date and an empty string are different states; check both before parsing.
  std::optional<std::string> cancellationDate;

  static constexpr auto fields() {
    return std::tuple{field<1, &THReceiptOld::productID>("productID"),
                      field<2, &THReceiptOld::transactionID>("transactionID"),
                      field<3, &THReceiptOld::purchaseDate>("purchaseDate"),
                      field<4, &THReceiptOld::quantity>("quantity"),
                      field<5, &THReceiptOld::originalTransactionID>("originalTransactionID"),
                      field<6, &THReceiptOld::originalTransactionDate>("originalTransactionDate"),
                      field<7, &THReceiptOld::expiresDate>("expiresDate"),
                      field<8, &THReceiptOld::webOrderLineItemID>("webOrderLineItemID"),
                      field<9, &THReceiptOld::cancellationDate>("cancellationDate")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty
