/*
 * Switches on automatic purchase tracking at the end of initialisation, if the repository's flag
 * allows it. The flag is read once into a local, so the logged value and the decision agree.
 */
#include "sdk/iap/purchase_data_handler_func.h"

#include <string>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/log/tv_log.h"

namespace tellovant::sdk::iap {

namespace {

internal::core::log::Log& logger() {
  return internal::core::log::TvLog::of<PurchaseDataHandlerFunc>();
}

std::string textOf(bool flag) { return flag ? "true" : "false"; }

}  // namespace

void PurchaseDataHandlerFunc::callVoid() {
  using internal::core::exception::NullPointerException;
  // Both collaborators are checked before the flag, so a missing one raises even when tracking is
  // off.
  if (!inAppPurchaseAppRepo_) throw NullPointerException(std::string("inAppPurchaseAppRepo can not be null"));
  if (!purchaseDataCollector_) throw NullPointerException(std::string("purchaseDataCollector can not be null"));
  const bool trackingEnabled = inAppPurchaseAppRepo_->isPurchaseTrackingEnabled();
  logger().debug("PurchaseDataHandlerFunc call, _isFirstAppOpen: %s, _isPurchaseTrackingEnabled: %s",
                 textOf(isFirstAppOpen_), textOf(trackingEnabled));
  // With tracking off, the history isn't read either, even on the first open.
  if (!trackingEnabled) return;
  purchaseDataCollector_->startPurchaseInterceptor();
  if (isFirstAppOpen_) purchaseDataCollector_->readPurchaseHistory();
}

}  // namespace tellovant::sdk::iap
