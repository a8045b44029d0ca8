#include "sdk/internal/core/component/shared_component_helper.h"

#include <memory>

#include "sdk/iap/receipt_validation_queue.h"
#include "sdk/internal/analytics/analytics_batch_bound.h"
#include "sdk/internal/analytics/analytics_dispatcher.h"
#include "sdk/internal/analytics/analytics_dispatcher_impl.h"
#include "sdk/internal/analytics/analytics_event_tracker.h"
#include "sdk/internal/analytics/analytics_queue_component.h"
#include "sdk/internal/analytics/analytics_queue_component_impl.h"
#include "sdk/internal/analytics/timestamp_calculator.h"
#include "sdk/internal/analytics/timestamp_calculator_impl.h"
#include "sdk/internal/core/communication/communication_layer.h"
#include "sdk/internal/core/communication/core_session_repo_holder.h"
#include "sdk/internal/core/communication/thrifty_communication_layer.h"
#include "sdk/internal/core/func/injected_reauthentication_steps.h"
#include "sdk/internal/core/func/reauthentication_steps.h"
#include "sdk/internal/core/network/olvex_client_factory.h"
#include "sdk/internal/core/network/olvex_configuration_provider.h"
#include "sdk/internal/core/network/reachability.h"
#include "sdk/internal/core/network/thrift_olvex_client_factory.h"
#include "sdk/internal/core/network/user_agent_string_provider.h"
#include "sdk/internal/core/purchase_receipts_validator.h"
#include "sdk/internal/core/repo_session_state_checker.h"
#include "sdk/internal/core/sdk_initializer.h"
#include "sdk/internal/core/session_state_checker.h"
#include "sdk/internal/core/util/thread_scheduled_executor.h"
#include "sdk/internal/functional/reactive/default_schedulers_factory.h"
#include "sdk/internal/functional/reactive/schedulers_factory.h"
#include "sdk/invites/referral_data_fetcher.h"
#include "sdk/invites/referrer_store.h"
#include "sdk/tellovant_shared.h"
#include "sdk/usermanagement/authenticate_func.h"
#include "sdk/usermanagement/load_user_credentials_from_local_storage_func.h"
#include "sdk/usermanagement/save_session_data_to_session_repo_func.h"

namespace tellovant::sdk::internal::core::component {

void SharedComponentHelper::registerSharedComponentProviders(ComponentResolver& resolver) {
  using functional::reactive::DefaultSchedulersFactory;
  using functional::reactive::SchedulersFactory;

  // The table, in registration order. A row whose component is not part of the core yet keeps its place
  // as a comment; it becomes a registerComponentIfCan<Key, Component>(resolver) line when it arrives.
  registerComponentIfCan<communication::CommunicationLayer, communication::ThriftyCommunicationLayer>(resolver);
  registerComponentIfCan<network::OlvexClientFactory, network::ThriftOlvexClientFactory>(resolver);
  registerComponentIfCan<communication::CoreSessionRepoHolder, communication::CoreSessionRepoHolder>(resolver);
  registerComponentIfCan<analytics::AnalyticsQueueComponent, analytics::AnalyticsQueueComponentImpl>(resolver);
  registerComponentIfCan<network::OlvexConfigurationProvider, network::OlvexConfigurationProvider>(resolver);
  registerComponentIfCan<TellovantShared, TellovantShared>(resolver);
  registerComponentIfCan<analytics::AnalyticsDispatcher, analytics::AnalyticsDispatcherImpl>(resolver);
  registerComponentIfCan<SessionStateChecker, RepoSessionStateChecker>(resolver);
  registerComponentIfCan<analytics::TimestampCalculator, analytics::TimestampCalculatorImpl>(resolver);
  registerComponentIfCan<analytics::AnalyticsEventTracker, analytics::AnalyticsEventTracker>(resolver);
  registerComponentIfCan<invites::ReferrerStore, invites::ReferrerStore>(resolver);
  registerComponentIfCan<invites::ReferralDataFetcher, invites::ReferralDataFetcher>(resolver);
  registerComponentIfCan<network::Reachability, network::Reachability>(resolver);
  registerComponentIfCan<SdkInitializer, SdkInitializer>(resolver);
  registerComponentIfCan<PurchaseReceiptsValidator, PurchaseReceiptsValidator>(resolver);

  // 16: a ready factory handing out a new background scheduler per use-case run.
  if (resolver.canRegisterComponent<SchedulersFactory>()) {
    resolver.injectComponentInstance<SchedulersFactory>(std::make_shared<DefaultSchedulersFactory>());
  }

  // 17: the User-Agent text, unless the host registered its own first.
  if (resolver.canRegisterComponent<std::string>(network::UserAgentStringProvider::USER_AGENT_KEY)) {
    resolver.registerComponentProvider<std::string>(network::UserAgentStringProvider::USER_AGENT_KEY,
                                                    std::make_shared<network::UserAgentStringProvider>());
  }

  // The timers of the start-up steps' deadlines, on a thread of their own.
  if (resolver.canRegisterComponent<util::ScheduledExecutor>()) {
    resolver.injectComponentInstance<util::ScheduledExecutor>(std::make_shared<util::ThreadScheduledExecutor>());
  }

  // The byte bound of analytics batches, lowered for the rest of the process when the server refuses one
  // as too large.
  registerComponentIfCan<analytics::AnalyticsBatchBound, analytics::AnalyticsBatchBound>(resolver);

  // The one queue through which automatic purchase tracking has receipts validated.
  registerComponentIfCan<iap::ReceiptValidationQueue, iap::ReceiptValidationQueue>(resolver);

  // The steps with which the call pipeline renews an expired session.
  if (resolver.canRegisterComponent<func::ReauthenticationSteps>()) {
    resolver.injectComponentInstance<func::ReauthenticationSteps>(
        std::make_shared<func::InjectedReauthenticationSteps<usermanagement::LoadUserCredentialsFromLocalStorageFunc,
                                                             usermanagement::AuthenticateFunc,
                                                             usermanagement::SaveSessionDataToSessionRepoFunc>>());
  }
}

}  // namespace tellovant::sdk::internal::core::component
