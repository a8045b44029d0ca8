// The last step of initialisation for purchases: when the server switched automatic purchase tracking
// on (InAppPurchaseAppRepo), it starts the platform's watch of App Store purchases and, on the app's
// first open, has the purchase history already on the device validated once. Make it with
// InjectorClass::create(isFirstAppOpen); a new instance per initialisation. Runs on its caller's
// thread (the initialisation's background executor).
#pragma once

#include <memory>

#include "sdk/iap/in_app_purchase_app_repo.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/purchase_data_collector.h"
#include "sdk/internal/functional/func1.h"

namespace tellovant::sdk::iap {

class PurchaseDataHandlerFunc : public internal::functional::VoidFunc<> {
 public:
  // `isFirstAppOpen`: whether this initialisation is the first on the device (SdkUtils::isFirstAppOpen,
  // asked once at its start).
  explicit PurchaseDataHandlerFunc(bool isFirstAppOpen) : isFirstAppOpen_(isFirstAppOpen) {}

  // Logs both flags at debug level; with tracking on, calls startPurchaseInterceptor and then, on the
  // first app open, readPurchaseHistory. Raises NullPointerException when a collaborator is missing.
  void callVoid() override;

  static auto injection() {
    return internal::core::component::describe<PurchaseDataHandlerFunc>()
        .inject(&PurchaseDataHandlerFunc::purchaseDataCollector_)
        .inject(&PurchaseDataHandlerFunc::inAppPurchaseAppRepo_);
  }

 private:
  const bool isFirstAppOpen_;
  std::shared_ptr<internal::core::PurchaseDataCollector> purchaseDataCollector_;  // injected
  std::shared_ptr<InAppPurchaseAppRepo> inAppPurchaseAppRepo_;                    // injected
};

}  // namespace tellovant::sdk::iap
