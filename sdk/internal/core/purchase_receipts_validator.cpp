/*
 * Hands each validation to a use case created for that call, moving all four arguments on so the
 * receipt bytes are not copied here; validate returns nothing, so results arrive through the
 * callback.
 */
#include "sdk/internal/core/purchase_receipts_validator.h"

#include <utility>

#include "sdk/iap/validate_purchase_receipt_use_case.h"
#include "sdk/internal/core/component/injector_class.h"

namespace tellovant::sdk::internal::core {

void PurchaseReceiptsValidator::validate(Bytes receipt, Bytes signature, std::optional<std::string> checkpoint,
                                         std::shared_ptr<iap::ValidatedPurchasesCallback> callback) {
  component::InjectorClass::create<iap::ValidatePurchaseReceiptUseCase>()->execute(
      std::move(receipt), std::move(signature), std::move(checkpoint), std::move(callback));
}

}  // namespace tellovant::sdk::internal::core
