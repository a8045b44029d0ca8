// The APP-scope switch of automatic purchase tracking: on when the server's application info of the
// last initialisation said "track_purchases", off until then. While it is on, purchases reach
// analytics only through the platform's App Store watcher, and the host may not report any by hand.
// Safe from any thread.
#pragma once

#include <atomic>
#include <string_view>

#include "sdk/internal/core/repository/repository.h"

namespace tellovant::sdk::iap {

class InAppPurchaseAppRepo : public internal::core::repository::Repository {
 public:
  // Why a purchase reported by hand is refused.
  static constexpr std::string_view MANUAL_TRACKING_REFUSED =
      "trackPurchase an be called only if automatic purchase tracking is disabled on dashboard.";

  InAppPurchaseAppRepo() = default;
  InAppPurchaseAppRepo(const InAppPurchaseAppRepo&) = delete;
  InAppPurchaseAppRepo& operator=(const InAppPurchaseAppRepo&) = delete;

  internal::core::repository::RepositoryScope getScope() const override {
    return internal::core::repository::RepositoryScope::APP;
  }

  bool isPurchaseTrackingEnabled() const { return purchaseTrackingEnabled_.load(); }
  void setPurchaseTrackingEnabled(bool enabled) { purchaseTrackingEnabled_.store(enabled); }

  // The check before a purchase reported by hand is tracked: raises IllegalStateException
  // MANUAL_TRACKING_REFUSED while automatic tracking is on.
  void checkManualTrackingAllowed() const;

 private:
  std::atomic<bool> purchaseTrackingEnabled_{false};
};

}  // namespace tellovant::sdk::iap
