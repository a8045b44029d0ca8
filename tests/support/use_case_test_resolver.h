// A component resolver wired as the running SDK wires it for use cases and their steps, installed as
// the default injector for the life of the object: a background scheduler per run (the object waits for
// every run to end before it goes), the main-thread scheduler and UI-thread handler on a main queue
// bound to the test thread, the communication layer the test gives (by default one whose every server
// call fails the test), fake local storage, super properties, settings and push registrator, timers on
// a manual clock, and committed SESSION and USER repositories. Tests drain the main queue with runUntil to receive
// callbacks. One per test; create and use it on the test thread.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "hostkit/main_queue.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_rx_scheduler_component.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_ui_thread_handler.h"
#include "sdk/internal/analytics/analytics_repo.h"
#include "sdk/internal/core/communication/communication_layer.h"
#include "sdk/internal/core/communication/core_session_repo_holder.h"
#include "sdk/internal/core/communication/thrifty_communication_layer.h"
#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/injector.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/meta_data_reader.h"
#include "sdk/internal/core/network/olvex_client_factory.h"
#include "sdk/internal/core/repository/core_session_repo.h"
#include "sdk/internal/core/repository/repository_pool.h"
#include "sdk/internal/core/super_properties.h"
#include "sdk/internal/core/ui_thread_handler.h"
#include "sdk/internal/functional/reactive/scheduler.h"
#include "sdk/internal/functional/reactive/schedulers_factory.h"
#include "sdk/invites/invites_session_repo.h"
#include "sdk/pushnotifications/push_notifications_config_session_repo.h"
#include "sdk/pushnotifications/push_registrator.h"
#include "sdk/usermanagement/user_management_user_repo.h"
#include "tests/support/fake_local_storage.h"
#include "tests/support/fake_meta_data_reader.h"
#include "tests/support/fake_super_properties.h"
#include "tests/support/injection_scoped_default_injector.h"
#include "tests/support/manual_scheduled_executor.h"
#include "tests/support/tracking_schedulers_factory.h"

namespace tellovant::test_support {

// A PushRegistrator that counts the registrations it was asked for.
class FakePushRegistrator final : public sdk::pushnotifications::PushRegistrator {
 public:
  void registerForPushNotifications(bool flag) override {
    ++(flag ? registrations : refusals);
  }
  std::atomic<int> registrations{0};
  std::atomic<int> refusals{0};
};

// A client factory for tests that make no server call: using it fails the test.
class UnusedClientFactory final : public sdk::internal::core::network::OlvexClientFactory {
 public:
  std::shared_ptr<sdk::internal::generated::thrifty::OlvexSync> create() override {
    ADD_FAILURE() << "no server call was expected";
    return nullptr;
  }
};

class UseCaseTestResolver {
 public:
  using CommunicationLayer = sdk::internal::core::communication::CommunicationLayer;
  using CoreSessionRepoHolder = sdk::internal::core::communication::CoreSessionRepoHolder;
  using CoreSessionRepo = sdk::internal::core::repository::CoreSessionRepo;

  static constexpr const char* kAppId = "test-app";

  // Each argument left null is made here: a layer whose server calls fail the test, a session holder,
  // fake storage and super properties. The holder is pointed at this resolver's session repository, and
  // a first session for `appId` is started.
  explicit UseCaseTestResolver(std::shared_ptr<CommunicationLayer> layer = nullptr,
                               std::shared_ptr<CoreSessionRepoHolder> sessionHolder = nullptr,
                               std::shared_ptr<FakeLocalStorage> localStorage = nullptr,
                               std::shared_ptr<FakeSuperProperties> properties = nullptr, std::string appId = kAppId)
      : appId_(std::move(appId)) {
    using namespace sdk::internal;
    if (localStorage) storage = std::move(localStorage);
    if (properties) superProperties = std::move(properties);
    mainQueue.bindToCurrentThread();
    resolver->injectComponentInstance<functional::reactive::SchedulersFactory>(schedulers);
    resolver->injectComponentInstance<functional::reactive::Scheduler>(
        std::make_shared<ios::TellovantRXSchedulerComponent>(mainQueue));
    resolver->injectComponentInstance<core::UiThreadHandler>(std::make_shared<ios::TellovantUiThreadHandler>(mainQueue));
    resolver->injectComponentInstance<core::LocalStorage>(storage);
    resolver->injectComponentInstance<core::SuperProperties>(superProperties);
    resolver->injectComponentInstance<core::MetaDataReader>(metaData);
    resolver->injectComponentInstance<sdk::pushnotifications::PushRegistrator>(pushRegistrator);
    resolver->injectComponentInstance<core::util::ScheduledExecutor>(timers);

    holder = sessionHolder ? std::move(sessionHolder) : std::make_shared<CoreSessionRepoHolder>();
    core::component::InjectorClass::inject(holder);  // its resolver is this one
    holder->reset();
    resolver->injectComponentInstance<CoreSessionRepoHolder>(holder);
    if (!layer) {
      layer = std::make_shared<core::communication::ThriftyCommunicationLayer>(std::make_shared<UnusedClientFactory>(),
                                                                               holder);
    }
    resolver->injectComponentInstance<CommunicationLayer>(layer);
    startNewSession();
  }

  // Lets every use-case run end before the main queue goes: their last steps are delivered through it.
  ~UseCaseTestResolver() {
    EXPECT_TRUE(mainQueue.runUntil([this] { return schedulers->allRunsEnded(); }, std::chrono::seconds(10)))
        << "a use-case run did not end";
  }
  UseCaseTestResolver(const UseCaseTestResolver&) = delete;
  UseCaseTestResolver& operator=(const UseCaseTestResolver&) = delete;

  // Commits new SESSION and USER repositories, as an initialisation does, with the session's app id set;
  // the earlier ones stay with whoever holds them. Updates `session`.
  void startNewSession() {
    using namespace sdk::internal;
    core::repository::RepositoryPool transaction{core::repository::RepositoryScope::SESSION,
                                                 core::repository::RepositoryScope::USER};
    transaction.getRepository<CoreSessionRepo>()->setAppId(core::AppId(appId_));
    transaction.getRepository<analytics::AnalyticsRepo>();
    transaction.getRepository<sdk::pushnotifications::PushNotificationsConfigSessionRepo>();
    transaction.getRepository<sdk::invites::InvitesSessionRepo>();
    transaction.getRepository<sdk::usermanagement::UserManagementUserRepo>();
    resolver->commitRepositoryTransaction(transaction);
    session = resolver->getRepository<CoreSessionRepo>();
  }

  // The committed repository of type R.
  template <class R>
  std::shared_ptr<R> repository() {
    return resolver->getRepository<R>();
  }

  // Runs main-thread tasks until `done` holds; fails the test after a generous time-out.
  void runMainUntil(const std::function<bool()>& done) {
    ASSERT_TRUE(mainQueue.runUntil(done, std::chrono::seconds(10))) << "timed out waiting on the main thread";
  }

  hostkit::MainQueue mainQueue;
  std::shared_ptr<TrackingSchedulersFactory> schedulers = std::make_shared<TrackingSchedulersFactory>(mainQueue);
  std::shared_ptr<FakeLocalStorage> storage = std::make_shared<FakeLocalStorage>();
  std::shared_ptr<FakeSuperProperties> superProperties = std::make_shared<FakeSuperProperties>();
  std::shared_ptr<FakeMetaDataReader> metaData = std::make_shared<FakeMetaDataReader>();
  std::shared_ptr<FakePushRegistrator> pushRegistrator = std::make_shared<FakePushRegistrator>();
  // The SDK's timers: nothing falls due until the test advances them.
  std::shared_ptr<ManualScheduledExecutor> timers = std::make_shared<ManualScheduledExecutor>();
  std::shared_ptr<sdk::internal::core::component::ComponentResolver> resolver =
      std::make_shared<sdk::internal::core::component::ComponentResolver>();
  InjectionScopedDefaultInjector injector{std::make_shared<sdk::internal::core::component::Injector>(resolver)};
  std::shared_ptr<CoreSessionRepoHolder> holder;
  std::shared_ptr<CoreSessionRepo> session;  // the current one

 private:
  std::string appId_;
};

}  // namespace tellovant::test_support
