// Watches the purchases made in the app, implemented by the platform layer and started at the end of
// initialisation when the app tracks purchases. Safe to call from any thread.
#pragma once

namespace tellovant::sdk::internal::core {

class PurchaseDataCollector {
 public:
  virtual ~PurchaseDataCollector() = default;

  // Begins to validate and report each completed purchase.
  virtual void startPurchaseInterceptor() = 0;
  // Validates and reports, once, the purchases of the receipt already on the device.
  virtual void readPurchaseHistory() = 0;
};

}  // namespace tellovant::sdk::internal::core
