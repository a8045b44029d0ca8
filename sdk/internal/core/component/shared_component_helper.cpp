#include "sdk/internal/core/component/shared_component_helper.h"

#include <memory>

#include "sdk/internal/functional/reactive/default_schedulers_factory.h"
#include "sdk/internal/functional/reactive/schedulers_factory.h"

namespace tellovant::sdk::internal::core::component {

void SharedComponentHelper::registerSharedComponentProviders(ComponentResolver& resolver) {
  using functional::reactive::DefaultSchedulersFactory;
  using functional::reactive::SchedulersFactory;

  // The table, in registration order. A row whose component is not part of the core yet keeps its place
  // as a comment; it becomes a registerComponentIfCan<Key, Component>(resolver) line when it arrives.
  //  1 CommunicationLayer         <- ThriftyCommunicationLayer
  //  2 OlvexClientFactory         <- ThriftOlvexClientFactory
  //  3 CoreSessionRepoHolder      <- CoreSessionRepoHolder
  //  4 AnalyticsQueueComponent    <- AnalyticsQueueComponentImpl
  //  5 OlvexConfigurationProvider <- OlvexConfigurationProvider
  //  6 TellovantShared            <- TellovantShared
  //  7 AnalyticsDispatcher        <- AnalyticsDispatcherImpl
  //  8 SessionStateChecker        <- RepoSessionStateChecker
  //  9 TimestampCalculator        <- TimestampCalculatorImpl
  // 10 AnalyticsEventTracker      <- AnalyticsEventTracker
  // 11 ReferrerStore              <- ReferrerStore
  // 12 ReferralDataFetcher        <- ReferralDataFetcher
  // 13 Reachability               <- Reachability
  // 14 SdkInitializer             <- SdkInitializer
  // 15 PurchaseReceiptsValidator  <- PurchaseReceiptsValidator

  // 16: a ready factory handing out a new background scheduler per use-case run.
  if (resolver.canRegisterComponent<SchedulersFactory>()) {
    resolver.injectComponentInstance<SchedulersFactory>(std::make_shared<DefaultSchedulersFactory>());
  }

  // 17 std::string named "UserAgent" <- UserAgentStringProvider (registerComponentProvider, when free)
}

}  // namespace tellovant::sdk::internal::core::component
