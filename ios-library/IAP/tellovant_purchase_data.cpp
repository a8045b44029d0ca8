/*
 * Feeds the host purchase's fields one after another to a fresh core builder, so the input is only
 * read and just the type and the date need converting.
 */
#include "ios-library/IAP/tellovant_purchase_data.h"

#include <chrono>

namespace tellovant::ios {

std::shared_ptr<sdk::iap::PurchaseData> asSharedPurchasedData(const TellovantPurchaseData& purchase) {
  using ProductType = sdk::iap::PurchaseData::ProductType;
  int64_t purchaseDate = 0;
  // The cast cuts toward zero: a purchase 1.9 seconds after the epoch is stored as 1, and one 0.9
  // seconds after it gives 0, the same as no date.
  if (purchase.purchaseDate()) {
    purchaseDate =
        std::chrono::duration_cast<std::chrono::seconds>(purchase.purchaseDate()->time_since_epoch()).count();
  }
  sdk::iap::PurchaseData::Builder builder;
  builder.withProductId(purchase.productId())
      .withProductTitle(purchase.productTitle())
      .withProductType(purchase.productType() == TellovantPurchaseData::ProductTypeItem ? ProductType::ITEM
                                                                                        : ProductType::SUBSCRIPTION)
      .withPrice(purchase.price())
      .withPriceCurrency(purchase.priceCurrency())
      .withPurchaseDate(purchaseDate)
      .withPurchaseId(purchase.transactionIdentifier());
  return builder.build();
}

}  // namespace tellovant::ios
