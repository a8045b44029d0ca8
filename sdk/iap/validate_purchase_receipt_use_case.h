// Has the server validate an App Store receipt against the checkpoint of the previous validation and
// turns the purchases it validated into builders with purchase id, date, product id and validity set;
// type, title, price and currency are left for the platform to fill from the store. Make it with
// InjectorClass::create; a new instance per validation. The receipt is the user's secret: it goes to
// the server and nowhere else.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/iap/validated_purchases.h"
#include "sdk/internal/core/usecase/async_use_case.h"
#include "sdk/internal/generated/thrifty/th_receipt_item.h"

namespace tellovant::sdk::iap {

class ValidatePurchaseReceiptUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  using Bytes = std::optional<std::vector<uint8_t>>;

  // Sends receipt, signature and checkpoint (absent ones empty) in the background; the callback gets
  // the new checkpoint with the validated purchases, or the failure, on the main-thread scheduler.
  // Raises NullPointerException "Callback can not be null" for a null callback, before anything is sent.
  void execute(Bytes receipt, Bytes signature, std::optional<std::string> checkpoint,
               std::shared_ptr<ValidatedPurchasesCallback> callback);

  // One builder per item, in order: the transaction id as purchase id (a new random UUID when it is
  // absent or empty), the purchase date and validity (0 when absent) and the product id. Absent items
  // give an empty list; the quantity is not used.
  static std::vector<PurchaseData::Builder> convert(
      const std::optional<std::vector<internal::generated::thrifty::THReceiptItem>>& items);
};

}  // namespace tellovant::sdk::iap
