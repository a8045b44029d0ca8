// What a receipt validation answers: the server's new checkpoint (absent when it sent none) and one
// builder per purchase the server validated since the checkpoint it was given, in the server's order.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/callback.h"
#include "sdk/iap/purchase_data.h"
#include "sdk/internal/functional/tuple.h"

namespace tellovant::sdk::iap {

using ValidatedPurchases =
    internal::functional::Tuple<std::optional<std::string>, std::vector<PurchaseData::Builder>>;
using ValidatedPurchasesCallback = Callback<std::shared_ptr<ValidatedPurchases>>;

}  // namespace tellovant::sdk::iap
