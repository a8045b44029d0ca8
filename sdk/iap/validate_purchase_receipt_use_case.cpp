/*
 * Sends a receipt to the server and converts its answer for the callback. execute maps the
 * server's reply to a checkpoint paired with the builders made by convert, then leaves scheduling
 * and delivery to the base class.
 */
#include "sdk/iap/validate_purchase_receipt_use_case.h"

#include <utility>

#include "sdk/internal/core/util/uuid.h"
#include "sdk/internal/generated/thrifty/th_receipt.h"

namespace tellovant::sdk::iap {

void ValidatePurchaseReceiptUseCase::execute(Bytes receipt, Bytes signature, std::optional<std::string> checkpoint,
                                             std::shared_ptr<ValidatedPurchasesCallback> callback) {
  auto validated = communication()
                       ->validatePurchaseReceipts(std::move(receipt), std::move(signature), std::move(checkpoint))
                       .map([](internal::generated::thrifty::THReceipt answer) -> std::shared_ptr<ValidatedPurchases> {
                         return ValidatedPurchases::nullableTupleFrom(std::move(answer.checkpoint),
                                                                      convert(answer.items));
                       });
  // The base class must be named, since this class's own execute hides the inherited one.
  AsyncUseCase::execute(validated, std::move(callback));
}

std::vector<PurchaseData::Builder> ValidatePurchaseReceiptUseCase::convert(
    const std::optional<std::vector<internal::generated::thrifty::THReceiptItem>>& items) {
  std::vector<PurchaseData::Builder> builders;
  // An absent list and an empty one give the same result.
  if (!items) return builders;
  builders.reserve(items->size());
  for (const auto& item : *items) {
    // An empty id counts as absent. The random replacement differs on each conversion, so the same
    // item converted twice gets two purchase ids.
    const bool hasTransactionId = item.transactionID && !item.transactionID->empty();
    // Has to be a new builder for each item: copies of a reused one would all point at a single
    // purchase.
    PurchaseData::Builder builder;
    builder.withPurchaseId(hasTransactionId ? *item.transactionID : internal::core::util::Uuid::randomText())
        .withPurchaseDate(item.purchaseDate.value_or(0))
        .withProductId(item.productID)
        .withValidationResult(item.isValid.value_or(0));
    builders.push_back(std::move(builder));
  }
  return builders;
}

}  // namespace tellovant::sdk::iap
