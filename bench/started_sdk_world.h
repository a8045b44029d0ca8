// What the start-up and tracking benchmarks share: the library wired as an app wires it (the shared table,
// the platform layer's main-thread scheduler and UI-thread handler on the process's main queue, bound to
// the thread that makes the world, and the schedulers factory production uses), with the sample
// platform services of tests/support, against an in-process emulator; a first launch has made the user.
// `start` starts the library as an app's later launches do. The world is made once per process and
// never destroyed, as an app's library lives until the process exits. Use it from the thread that made
// it.
#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "emulator/src/emulator_server.h"
#include "hostkit/main_queue.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_rx_scheduler_component.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_ui_thread_handler.h"
#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/injector.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/component/shared_component_helper.h"
#include "sdk/internal/core/fingerprint.h"
#include "sdk/internal/core/link_handler.h"
#include "sdk/internal/core/purchase_data_collector.h"
#include "sdk/internal/core/repository/core_app_repo.h"
#include "sdk/internal/core/repository/core_session_repo.h"
#include "sdk/internal/core/util/platform.h"
#include "sdk/pushnotifications/push_registrator.h"
#include "sdk/tellovant_shared.h"
#include "sdk/usermanagement/user_management_user_repo.h"
#include "tests/support/fake_local_storage.h"
#include "tests/support/fake_meta_data_reader.h"
#include "tests/support/fake_super_properties.h"
#include "tests/support/fixed_fingerprint.h"
#include "tests/support/local_emulator_client.h"

namespace tellovant::bench {

namespace core = sdk::internal::core;

class StartedSdkWorld {
 public:
  // The world on the calling thread, its emulator made with `options`; the first launch made the user.
  // Raises std::runtime_error when that launch does not succeed. Call it once per process.
  static StartedSdkWorld& make(emulator::EmulatorServer::Options options) {
    return *new StartedSdkWorld(std::move(options));
  }

  // One start of the library as a new process makes it (back to uninitialised, storage kept), until its
  // success reaches the main thread. Raises std::runtime_error when it does not succeed within 10 s.
  void start() {
    auto appRepo = resolver->getRepository<core::repository::CoreAppRepo>();
    appRepo->initializationFailed(core::repository::RepositoryScope::SESSION);
    appRepo->initializationFailed(core::repository::RepositoryScope::USER);
    bool ready = false;
    facade->whenInitialized([&] { ready = true; });
    facade->init(std::string(emulator::EmulatorServer::kDefaultAppId));
    if (!mainQueue.runUntil([&] { return ready; }, std::chrono::seconds(10))) {
      throw std::runtime_error("the initialisation did not succeed");
    }
  }

  // The id of the user the library has signed in, or empty.
  std::string currentUserId() const {
    auto user = resolver->getRepository<sdk::usermanagement::UserManagementUserRepo>()->getPrivateUser();
    return user ? user->getId().value_or("") : "";
  }
  // The session id the library holds, or empty.
  std::string sessionId() const {
    return resolver->getRepository<core::repository::CoreSessionRepo>()->getSessionId().value_or("");
  }

  // Runs the main queue for `time`. The best-effort steps that follow a start's success run on the
  // library's threads for microseconds and end by posting to it; this lets them end before the program
  // changes the library's default injector or ends, unless the machine holds a thread back longer.
  void settle(std::chrono::milliseconds time = std::chrono::milliseconds(200)) {
    mainQueue.runUntil([] { return false; }, time);
  }

  // Stops the emulator and lets go of the library's default injector.
  void close() {
    core::component::InjectorClass::setDefaultInjector(nullptr);
    server.stop();
  }

  emulator::EmulatorServer server;
  hostkit::MainQueue& mainQueue = hostkit::MainQueue::main();
  const std::shared_ptr<test_support::FakeLocalStorage> storage = std::make_shared<test_support::FakeLocalStorage>();
  const std::shared_ptr<test_support::FakeSuperProperties> properties =
      std::make_shared<test_support::FakeSuperProperties>();
  const std::shared_ptr<core::component::ComponentResolver> resolver =
      std::make_shared<core::component::ComponentResolver>();
  const std::shared_ptr<core::component::Injector> injector = std::make_shared<core::component::Injector>(resolver);
  std::shared_ptr<sdk::TellovantShared> facade;
  std::string host;  // "127.0.0.1:PORT/sdk"

 private:
  // The platform services the start-up touches after its success, doing nothing.
  class Quiet final : public core::LinkHandler,
                      public core::PurchaseDataCollector,
                      public sdk::pushnotifications::PushRegistrator {
   public:
    void openUrl(std::string_view) override {}
    void startPurchaseInterceptor() override {}
    void readPurchaseHistory() override {}
    void registerForPushNotifications(bool) override {}
  };

  explicit StartedSdkWorld(emulator::EmulatorServer::Options options) : server(std::move(options)) {
    server.start();
    host = "127.0.0.1:" + std::to_string(server.port()) + "/sdk";
    mainQueue.bindToCurrentThread();
    auto quiet = std::make_shared<Quiet>();
    resolver->injectComponentInstance<core::LocalStorage>(storage);
    resolver->injectComponentInstance<core::SuperProperties>(properties);
    resolver->injectComponentInstance<core::MetaDataReader>(std::make_shared<test_support::FakeMetaDataReader>());
    resolver->injectComponentInstance<core::network::InternetConnectivity>(std::make_shared<demo::AlwaysOnline>());
    resolver->injectComponentInstance<sdk::internal::functional::reactive::Scheduler>(
        std::make_shared<ios::TellovantRXSchedulerComponent>());
    resolver->injectComponentInstance<core::UiThreadHandler>(std::make_shared<ios::TellovantUiThreadHandler>());
    resolver->injectComponentInstance<core::LinkHandler>(quiet);
    resolver->injectComponentInstance<core::PurchaseDataCollector>(quiet);
    resolver->injectComponentInstance<sdk::pushnotifications::PushRegistrator>(quiet);
    resolver->injectComponentInstance(std::make_shared<core::util::Platform>(core::util::Platform::IOS));
    resolver->injectComponentInstance<core::Fingerprint>(std::make_shared<test_support::FixedFingerprint>());
    resolver->injectComponentInstance<core::network::OlvexClientFactory>(
        demo::localClientFactory(host, storage, properties));
    // Registers what the host did not, among it the schedulers factory production uses.
    core::component::SharedComponentHelper::registerSharedComponentProviders(*resolver);
    core::component::InjectorClass::setDefaultInjector(injector);
    facade = resolver->getComponent<sdk::TellovantShared>();
    start();  // the first launch creates the user
  }
};

}  // namespace tellovant::bench
