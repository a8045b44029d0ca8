// The core components the app-delegate hooks use, filled from the resolver in use when the helper is
// made. The hooks make a fresh helper for every use, so they always reach the components of the
// current registry. Not shared between threads.
#pragma once

#include <memory>

#include "ios-library/Internal/Injection/tellovant_injector.h"
#include "sdk/internal/core/meta_data_reader.h"
#include "sdk/invites/referral_data_fetcher.h"
#include "sdk/tellovant_shared.h"

namespace tellovant::ios {

class TellovantPushNotificationsController;

class DependencyInjectionHelper {
 public:
  // Fills the four properties; a component that is not registered raises the resolver's error.
  DependencyInjectionHelper();

  static TellovantDependencies<DependencyInjectionHelper> tellovant_dependencies();

  std::shared_ptr<sdk::internal::core::MetaDataReader> metaDataReader;
  std::shared_ptr<sdk::invites::ReferralDataFetcher> referralDataFetcher;
  std::shared_ptr<TellovantPushNotificationsController> pushNotificationsController;
  std::shared_ptr<sdk::TellovantShared> sharedTellovant;
};

}  // namespace tellovant::ios
