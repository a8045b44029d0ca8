// What the analytics benchmarks share: the SDK wired as an app runs it for analytics (the shared table
// over the sample app's platform services, the queue persisting to the given storage, in-memory user
// defaults unless told otherwise, the real HTTP path) against an in-process emulator with an
// authenticated session. The library's default injector is the world's own once it is made; a program
// with two worlds makes its world's the default (`injector`) before using it.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "emulator/src/emulator_server.h"
#include "sdk/internal/analytics/analytics_event_tracker.h"
#include "sdk/internal/analytics/analytics_queue_component.h"
#include "sdk/internal/core/communication/core_session_repo_holder.h"
#include "sdk/internal/core/communication/thrifty_communication_layer.h"
#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/injector.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/component/shared_component_helper.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/repository/core_session_repo.h"
#include "sdk/internal/core/session_state_checker.h"
#include "sdk/internal/functional/reactive/sync_scheduler.h"
#include "tests/support/local_emulator_client.h"

namespace tellovant::bench {

namespace analytics = sdk::internal::analytics;
namespace core = sdk::internal::core;

// Answers false for its whole life, even though the world that registers it has already
// authenticated a session by then.
class BeforeSession final : public core::SessionStateChecker {
 public:
  bool isInitialized() override { return false; }
};

// Setup runs in a fixed order: the emulator starts, a session is authenticated against it, the
// resolver is filled, and only then are the tracker and queue resolved from it. The constructor
// body relies on the member initialisers below having already made the session, holder, resolver
// and injector.
struct AnalyticsWorld {
  explicit AnalyticsWorld(std::shared_ptr<core::LocalStorage> queueStorage = std::make_shared<demo::MemoryStorage>())
      : storage(std::move(queueStorage)) {
    // The port is read for the host string just below, so the server has to be running first.
    server.start();
    const std::string host = "127.0.0.1:" + std::to_string(server.port()) + "/sdk";
    // The client factory gets a memory storage of its own, so what it keeps there stays out of the
    // queue's storage and, in a stored run, out of the file being compared.
    auto factory = demo::localClientFactory(host, std::make_shared<demo::MemoryStorage>(), properties);
    // The provider captures the shared pointer, not the id, so the layer built next sees the
    // session id that is set on this same repo after authentication.
    holder->setProvider(core::communication::CoreSessionRepoHolder::RepoProvider::of([repo = session] { return repo; }));
    auto layer = std::make_shared<core::communication::ThriftyCommunicationLayer>(factory, holder);
    auto request = std::make_shared<sdk::usermanagement::AuthRequest>();
    request->setAppId(std::string(emulator::EmulatorServer::kDefaultAppId));
    request->setSuperProperties(properties);
    const auto answer = demo::await(layer->authenticateSdk(request));
    session->setSessionId(answer->getSessionId());
    // The id comes from the emulator's own session record, so it matches the key under which a
    // benchmark later looks up the stored events.
    userId = server.state().findSession(*answer->getSessionId())->userId;
    storage->putString(core::LocalStorageKey::USER_ID, userId);

    // Each instance is registered under its interface type, named explicitly because the argument
    // is often a derived class.
    resolver->injectComponentInstance<core::LocalStorage>(storage);
    resolver->injectComponentInstance<core::SuperProperties>(properties);
    resolver->injectComponentInstance<core::network::InternetConnectivity>(std::make_shared<demo::AlwaysOnline>());
    resolver->injectComponentInstance<core::SessionStateChecker>(std::make_shared<BeforeSession>());
    resolver->injectComponentInstance<core::communication::CoreSessionRepoHolder>(holder);
    resolver->injectComponentInstance<core::communication::CommunicationLayer>(layer);
    resolver->injectComponentInstance<sdk::internal::functional::reactive::Scheduler>(
        sdk::internal::functional::reactive::SyncScheduler::INSTANCE());
    core::component::SharedComponentHelper::registerSharedComponentProviders(*resolver);
    core::component::InjectorClass::setDefaultInjector(injector);
    tracker = resolver->getComponent<analytics::AnalyticsEventTracker>();
    queue = resolver->getComponent<analytics::AnalyticsQueueComponent>();
  }
  // Clears the default injector whichever world set it last, so a world that outlives this one
  // must be made the default again before use.
  ~AnalyticsWorld() {
    core::component::InjectorClass::setDefaultInjector(nullptr);
    server.stop();
  }

  // Declared first and so destroyed last, after the members that may still send to it. The log of
  // 64 requests leaves room for the ten batches of one iteration, which are counted from it before
  // it is cleared.
  emulator::EmulatorServer server{[] {
    emulator::EmulatorServer::Options options;
    options.requestLogCapacity = 64;
    return options;
  }()};
  std::shared_ptr<demo::DemoSuperProperties> properties = std::make_shared<demo::DemoSuperProperties>();
  std::shared_ptr<core::LocalStorage> storage;
  std::shared_ptr<core::repository::CoreSessionRepo> session = std::make_shared<core::repository::CoreSessionRepo>();
  std::shared_ptr<core::communication::CoreSessionRepoHolder> holder =
      std::make_shared<core::communication::CoreSessionRepoHolder>();
  std::shared_ptr<core::component::ComponentResolver> resolver = std::make_shared<core::component::ComponentResolver>();
  std::shared_ptr<core::component::Injector> injector = std::make_shared<core::component::Injector>(resolver);
  // Null until the constructor's last lines; tracker and queue come from one resolver, so flushing
  // the queue writes out the events tracked here.
  std::shared_ptr<analytics::AnalyticsEventTracker> tracker;
  std::shared_ptr<analytics::AnalyticsQueueComponent> queue;
  std::string userId;
};

}  // namespace tellovant::bench
