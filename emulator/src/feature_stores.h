// The stores of the features beyond the session, users and friends, which EmulatorState holds. Each
// store keeps its own state under its own lock and reaches sessions and users through EmulatorState.
#pragma once

#include "emulator/src/analytics_store.h"
#include "emulator/src/emulator_state.h"
#include "emulator/src/feed_store.h"
#include "emulator/src/invite_store.h"
#include "emulator/src/notification_store.h"
#include "emulator/src/purchase_store.h"

namespace tellovant::emulator {

struct FeatureStores {
  // `state` must outlive the stores.
  explicit FeatureStores(EmulatorState& state)
      : invites(state), feeds(state), notifications(state), analytics(state), purchases(state) {}
  FeatureStores(const FeatureStores&) = delete;
  FeatureStores& operator=(const FeatureStores&) = delete;

  InviteStore invites;
  FeedStore feeds;
  NotificationStore notifications;
  AnalyticsStore analytics;
  PurchaseStore purchases;
};

}  // namespace tellovant::emulator
