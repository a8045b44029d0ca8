// The core's door to receipt validation for the platform's purchase watcher: each call has the server
// validate one App Store receipt against a checkpoint, through a new ValidatePurchaseReceiptUseCase.
// It keeps no state; calls are independent and may come from any thread. Prefer
// iap::ReceiptValidationQueue, which keeps the checkpoint and runs one validation at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/iap/validated_purchases.h"
#include "sdk/internal/core/component/type_description.h"

namespace tellovant::sdk::internal::core {

class PurchaseReceiptsValidator {
 public:
  using Bytes = std::optional<std::vector<uint8_t>>;

  PurchaseReceiptsValidator() = default;
  virtual ~PurchaseReceiptsValidator() = default;
  PurchaseReceiptsValidator(const PurchaseReceiptsValidator&) = delete;
  PurchaseReceiptsValidator& operator=(const PurchaseReceiptsValidator&) = delete;

  static auto injection() { return component::describe<PurchaseReceiptsValidator>(); }

  // Validates `receipt` (with `signature`, none on this platform) against `checkpoint` (none before
  // the first validation). The callback receives, on the main-thread scheduler, the new checkpoint and
  // one builder per purchase validated since `checkpoint`, or the failure. A null callback raises
  // NullPointerException before anything is sent.
  virtual void validate(Bytes receipt, Bytes signature, std::optional<std::string> checkpoint,
                        std::shared_ptr<iap::ValidatedPurchasesCallback> callback);
};

}  // namespace tellovant::sdk::internal::core
