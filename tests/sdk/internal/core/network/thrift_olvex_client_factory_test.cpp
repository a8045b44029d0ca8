#include "sdk/internal/core/network/thrift_olvex_client_factory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "emulator/src/emulator_server.h"
#include "sdk/error_code.h"
#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/injector.h"
#include "sdk/internal/core/component/shared_component_helper.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/super_properties.h"
#include "sdk/tellovant_exception.h"
#include "tests/support/calls_after_fork.h"
#include "tests/support/emulator_in_another_process.h"
#include "tests/support/fake_local_storage.h"
#include "tests/support/fake_super_properties.h"
#include "tests/support/injection_scoped_default_injector.h"
#include "tests/support/log_recording_environment.h"
#include "tests/support/network_io_failure.h"

namespace thrift_olvex_client_factory_test {

using tellovant::emulator::EmulatorServer;
using tellovant::emulator::Fault;
using tellovant::sdk::ErrorCode;
using tellovant::sdk::TellovantException;
using tellovant::sdk::internal::core::LocalStorage;
using tellovant::sdk::internal::core::LocalStorageKey;
using tellovant::sdk::internal::core::SuperProperties;
using tellovant::sdk::internal::core::component::ComponentResolver;
using tellovant::sdk::internal::core::component::Injector;
using tellovant::sdk::internal::core::component::SharedComponentHelper;
using tellovant::sdk::internal::core::exception::IOException;
using tellovant::sdk::internal::core::exception::SocketTimeoutException;
using tellovant::sdk::internal::core::network::InternetConnectivity;
using tellovant::sdk::internal::core::network::OlvexClientFactory;
using tellovant::sdk::internal::core::network::OlvexConfiguration;
using tellovant::sdk::internal::core::network::OlvexConfigurationProvider;
using tellovant::sdk::internal::core::network::ThriftOlvexClientFactory;
using tellovant::sdk::internal::generated::thrifty::THPrivateUser;
using tellovant::sdk::internal::generated::thrifty::THSdkAuthRequest;
using tellovant::test_support::CallsAfterFork;
using tellovant::test_support::EmulatorInAnotherProcess;
using tellovant::test_support::FakeLocalStorage;
using tellovant::test_support::FakeSuperProperties;
using tellovant::test_support::InjectionScopedDefaultInjector;
using tellovant::test_support::ioFailureMessage;
using tellovant::test_support::LogRecordingEnvironment;
using tellovant::test_support::recordingLogPrinter;
using tellovant::test_support::runInParentAndForkedChild;

const auto* const environment = ::testing::AddGlobalTestEnvironment(new LogRecordingEnvironment);

class SwitchableConnectivity final : public InternetConnectivity {
 public:
  bool isInternetAvailable() override { return online; }
  std::atomic<bool> online{true};
};

// A read time-out that a plain call meets on a loaded machine under a sanitizer, for tests that need
// one call to time out and the next of the same factory to be answered.
constexpr int32_t kReadTimeoutOfAPlainCall = 3000;

// The factory's collaborators, its endpoints pointing at an emulator (production over plain HTTP here).
class FactoryFixture : public ::testing::Test {
 protected:
  void pointAt(int port) {
    host_ = "127.0.0.1:" + std::to_string(port) + "/sdk";
    provider_ = std::make_shared<OlvexConfigurationProvider>(
        storage_, std::array<OlvexConfiguration, 3>{OlvexConfiguration(host_, false),
                                                    OlvexConfiguration("127.0.0.1:1/sdk", false),
                                                    OlvexConfiguration("127.0.0.1:1/sdk", false)});
  }

  std::shared_ptr<ThriftOlvexClientFactory> factory(int32_t readTimeout = ThriftOlvexClientFactory::READ_TIMEOUT) {
    return std::make_shared<ThriftOlvexClientFactory>(connectivity_, provider_,
                                                      std::make_shared<std::string>("Agent/7"),
                                                      ThriftOlvexClientFactory::CONNECTION_TIMEOUT, readTimeout);
  }

  static THSdkAuthRequest anonymous() {
    THSdkAuthRequest request;
    request.appId = EmulatorServer::kDefaultAppId;
    auto& properties = request.sessionProperties.emplace();
    properties.sdkVersion = "6.22.0";
    properties.deviceOs = tellovant::sdk::internal::generated::thrifty::THDeviceOs::IOS;
    return request;
  }

  std::string host_;
  std::shared_ptr<FakeLocalStorage> storage_ = std::make_shared<FakeLocalStorage>();
  std::shared_ptr<SwitchableConnectivity> connectivity_ = std::make_shared<SwitchableConnectivity>();
  std::shared_ptr<OlvexConfigurationProvider> provider_;
};

// The emulator in process.
class ThriftOlvexClientFactoryTest : public FactoryFixture {
 protected:
  ThriftOlvexClientFactoryTest() {
    recordingLogPrinter()->clear();
    server_.start();
    pointAt(server_.port());
  }

  // How many "Connecting to" lines name this test's endpoint.
  size_t connectingLines() const {
    const std::string line = "Connecting to " + host_ + " isSecure = [false]";
    size_t count = 0;
    for (const auto& each : recordingLogPrinter()->lines()) count += each.find(line) != std::string::npos;
    return count;
  }

  EmulatorServer server_;
};

// The emulator in a process of its own, so that this one forks with no thread but the test's.
class ThriftOlvexClientFactoryForkTest : public FactoryFixture {
 protected:
  ThriftOlvexClientFactoryForkTest() { pointAt(emulator_.port()); }

  EmulatorInAnotherProcess emulator_;
};

TEST_F(ThriftOlvexClientFactoryTest, EachCallGetsAFreshClientSpeakingToTheEmulator) {
  auto clients = factory();
  const auto session = clients->create()->authenticateSdk(anonymous());
  ASSERT_TRUE(session.sessionId.has_value());
  EXPECT_TRUE(clients->create()->updateSession(session.sessionId, anonymous().sessionProperties));
  EXPECT_EQ(clients->getClient()->echo("hello"), "hello");

  const auto requests = server_.requests().all();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].function, "updateSession");
  EXPECT_EQ(requests[1].sessionId, session.sessionId);
  for (const auto& request : requests) {
    EXPECT_EQ(request.sequenceId, 1);  // a new client per call
    EXPECT_FALSE(request.strictHeader);
    EXPECT_EQ(request.header("User-Agent"), "Agent/7");
    EXPECT_EQ(request.header("Content-Type"), "application/x-thrift");
  }
  EXPECT_EQ(connectingLines(), 3u);  // one per client, whether its transport is new or kept
}

// Clients in use at once never share a transport: each thread's replies answer its own requests.
TEST_F(ThriftOlvexClientFactoryTest, ClientsInUseAtOnceKeepTheirRepliesApart) {
  auto clients = factory();
  const auto first = clients->create();
  const auto second = clients->create();
  EXPECT_EQ(first->echo("first"), "first");
  EXPECT_EQ(second->echo("second"), "second");

  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        const std::string text = "thread " + std::to_string(t) + " call " + std::to_string(i);
        if (clients->create()->echo(text) != text) ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(server_.requests().of("echo").size(), 102u);
}

TEST_F(ThriftOlvexClientFactoryTest, OfflineFailsWith702BeforeAnythingIsSent) {
  connectivity_->online = false;
  try {
    factory()->create();
    FAIL() << "expected TellovantException";
  } catch (const TellovantException& error) {
    EXPECT_EQ(error.getErrorCode(), ErrorCode::NO_INTERNET);
    EXPECT_EQ(error.message(), "No internet connection.");
  }
  EXPECT_EQ(server_.requests().size(), 0u);
}

TEST_F(ThriftOlvexClientFactoryTest, TheStoredEndpointAppliesToTheNextCall) {
  auto clients = factory();
  EXPECT_EQ(clients->create()->echo("a"), "a");
  storage_->putInteger(LocalStorageKey::OLVEX_CONFIGURATION, 2);  // nothing listens there
  EXPECT_THROW(clients->create()->echo("b"), IOException);
  storage_->remove(LocalStorageKey::OLVEX_CONFIGURATION);
  EXPECT_EQ(clients->create()->echo("c"), "c");
}

TEST_F(ThriftOlvexClientFactoryTest, TimeOutsAndErrorStatusesComeBackAsTheirErrors) {
  // The process's first call pays its one-time costs (seconds under the thread sanitizer on a loaded
  // machine) with the library's own time-out, so that the timed calls below measure plain calls.
  EXPECT_EQ(factory()->create()->echo("first"), "first");
  // The sign-in's reply is held back until the server stops: it never comes in time, whatever the
  // read time-out. Each fault names a function of its own, so that no later call takes one that the
  // abandoned sign-in, reaching the server late on a busy machine, was meant to take.
  server_.faults().arm(Fault::delay(std::chrono::minutes(10)).forFunction("authenticateSdk"));
  // A plain echo's round trip under a sanitizer on a loaded machine stays well within it.
  auto impatient = factory(kReadTimeoutOfAPlainCall);
  EXPECT_THROW(impatient->create()->authenticateSdk(anonymous()), SocketTimeoutException);
  // The next call of the same factory, on the transport the failed one left, gets its own reply (on
  // the failed call's connection it would wait behind the held one and time out as well).
  EXPECT_EQ(impatient->create()->echo("on time"), "on time");

  server_.faults().arm(Fault::httpStatus(502).forFunction("getFriendsCount"));
  const auto message = ioFailureMessage([&] { factory()->create()->getFriendsCount("session"); });
  EXPECT_NE(message.value_or("").find("502"), std::string::npos);
}

// A call that fails part way leaves nothing behind for the next call on the kept transport: neither
// the unread rest of a reply it could not decode nor a request it did not send.
TEST_F(ThriftOlvexClientFactoryTest, AFailedCallLeavesNoBytesForTheNextOne) {
  auto clients = factory();
  server_.faults().arm(Fault::garbageBody().forFunction("echo"));
  EXPECT_ANY_THROW(clients->create()->echo("garbled"));
  server_.faults().arm(Fault::truncatedBody().forFunction("echo"));
  EXPECT_ANY_THROW(clients->create()->echo("cut short"));
  EXPECT_EQ(clients->create()->echo("whole"), "whole");
  // The request went out as a client on a new transport sends it.
  EXPECT_EQ(factory()->create()->echo("whole"), "whole");
  const auto echoes = server_.requests().of("echo");
  ASSERT_EQ(echoes.size(), 4u);
  EXPECT_EQ(echoes[2].body, echoes[3].body);
}

// After a fork, the parent and the child call through the factory the parent used before, which keeps a
// connection and a channel, and through a client made before the fork: each gets the replies to its own
// requests, and each sign-in opens the session of the user it names.
TEST_F(ThriftOlvexClientFactoryForkTest, AfterAForkParentAndChildEachGetTheirOwnReplies) {
  // A reply taken by the other process would hold its call up for the whole read time-out.
  auto clients = factory(2000);
  std::map<std::string, THPrivateUser> users;
  for (const std::string who : {"parent", "child"}) {
    auto user = clients->create()->authenticateSdk(anonymous()).user;
    ASSERT_TRUE(user && user->id && user->password);
    users[who] = *user;
  }
  for (int round = 0; round < 10; ++round) {
    const auto early = clients->create();  // connected before the fork
    const CallsAfterFork wrong = runInParentAndForkedChild([&](const std::string& who, const auto& together) {
      int wrongReplies = 0;
      const auto call = [&](const std::function<bool()>& ownReply) {
        together();
        try {
          wrongReplies += ownReply() ? 0 : 1;
        } catch (...) {
          ++wrongReplies;
        }
      };
      call([&] { return early->echo(who + " early") == who + " early"; });
      for (int i = 0; i < 5; ++i) {
        const std::string text = who + " " + std::to_string(i);
        call([&] { return clients->create()->echo(text) == text; });
      }
      call([&] {
        auto signIn = anonymous();
        signIn.userId = users[who].id;
        signIn.password = users[who].password;
        const auto session = clients->create()->authenticateSdk(signIn);
        return session.user && session.user->id == users[who].id;
      });
      return wrongReplies;
    });
    EXPECT_EQ(wrong.parent, 0) << "round " << round;
    EXPECT_EQ(wrong.child, 0) << "round " << round;
  }
}

TEST(ThriftOlvexClientFactoryInjectionTest, TheCoreTableBuildsItFromTheRegisteredServices) {
  auto resolverOwner = std::make_shared<ComponentResolver>();
  auto& resolver = *resolverOwner;
  InjectionScopedDefaultInjector scoped(std::make_shared<Injector>(resolverOwner));
  auto connectivity = std::make_shared<SwitchableConnectivity>();
  connectivity->online = false;
  resolver.injectComponentInstance<InternetConnectivity>(connectivity);
  resolver.injectComponentInstance<LocalStorage>(std::make_shared<FakeLocalStorage>());
  resolver.injectComponentInstance<SuperProperties>(std::make_shared<FakeSuperProperties>());
  SharedComponentHelper::registerSharedComponentProviders(resolver);

  auto factory = resolver.getComponent<OlvexClientFactory>();
  ASSERT_NE(std::dynamic_pointer_cast<ThriftOlvexClientFactory>(factory), nullptr);
  EXPECT_EQ(resolver.getComponent<OlvexClientFactory>(), factory);
  try {
    factory->create();
    FAIL() << "expected TellovantException";
  } catch (const TellovantException& error) {
    EXPECT_EQ(error.getErrorCode(), ErrorCode::NO_INTERNET);
  }
  EXPECT_EQ(resolver.getComponent<OlvexConfigurationProvider>()->getCurrentOlvexConfigurationType(),
            OlvexConfigurationProvider::Type::PRODUCTION);
}

}  // namespace thrift_olvex_client_factory_test
