// The host's purchase as the core's PurchaseData. Inside the library only.
#pragma once

#include <memory>

#include <tellovant/purchase_data.h>

#include "sdk/iap/purchase_data.h"

namespace tellovant::ios {

// A new core purchase: product id, title, type (ITEM for ProductTypeItem, SUBSCRIPTION for any other
// value), price, currency, purchase date in whole seconds since 1970 (0 without a date) and the
// transaction id as the purchase id.
std::shared_ptr<sdk::iap::PurchaseData> asSharedPurchasedData(const TellovantPurchaseData& purchase);

}  // namespace tellovant::ios
