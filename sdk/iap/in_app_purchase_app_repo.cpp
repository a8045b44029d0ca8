/*
 * Turns the tracking switch into a gate, reading the flag afresh at each check so that a changed
 * switch counts at once.
 */
#include "sdk/iap/in_app_purchase_app_repo.h"

#include "sdk/internal/core/util/check.h"

namespace tellovant::sdk::iap {

void InAppPurchaseAppRepo::checkManualTrackingAllowed() const {
  internal::core::util::Check::State::is(!isPurchaseTrackingEnabled(), MANUAL_TRACKING_REFUSED);
}

}  // namespace tellovant::sdk::iap
