// A running emulator on a loopback port and a ThriftyCommunicationLayer wired to it through the real
// HTTP path: the library's client factory (with a short read time-out for the calls whose replies a test
// holds back, so time-out tests take milliseconds, and the library's own for every other), a
// switchable connectivity, and a session repository the tests fill by authenticating. Retry pauses go
// through a fake sleeper, and every log line is recorded.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "emulator/src/emulator_server.h"
#include "emulator/src/fault.h"
#include "sdk/internal/core/communication/core_session_repo_holder.h"
#include "sdk/internal/core/communication/thrifty_communication_layer.h"
#include "sdk/internal/core/log/log_helper.h"
#include "sdk/internal/core/network/internet_connectivity.h"
#include "sdk/internal/core/network/olvex_configuration_provider.h"
#include "sdk/internal/core/network/thrift_olvex_client_factory.h"
#include "sdk/internal/core/repository/core_session_repo.h"
#include "tests/support/fake_local_storage.h"
#include "tests/support/fake_sleeper.h"
#include "tests/support/fake_super_properties.h"
#include "tests/support/injection_recording_log_printer.h"
#include "tests/support/reactive_recording_subscriber.h"

namespace tellovant::integration {

namespace core = sdk::internal::core;
using core::communication::CoreSessionRepoHolder;
using core::communication::ThriftyCommunicationLayer;

class SwitchableConnectivity final : public core::network::InternetConnectivity {
 public:
  bool isInternetAvailable() override { return online; }
  std::atomic<bool> online{true};
};

// The client factory of the tests: clients of the library's factory that wait for a reply as long as the
// library's do, so that no call the server answers times out on a busy machine. A test whose server holds
// replies back marks the clients of those calls, in the order the layer asks for clients; they come from
// the same factory with a short read time-out.
class ScriptedTimeOutsFactory final : public core::network::OlvexClientFactory {
 public:
  ScriptedTimeOutsFactory(std::shared_ptr<core::network::OlvexClientFactory> answered,
                          std::shared_ptr<core::network::OlvexClientFactory> heldBack)
      : answered_(std::move(answered)), heldBack_(std::move(heldBack)) {}

  // The next clients the layer asks for: true for one whose reply the server holds back.
  void expectClients(const std::vector<bool>& heldBack) {
    std::lock_guard guard(lock_);
    script_.assign(heldBack.begin(), heldBack.end());
  }

  std::shared_ptr<sdk::internal::generated::thrifty::OlvexSync> create() override {
    bool heldBack = false;
    {
      std::lock_guard guard(lock_);
      if (!script_.empty()) {
        heldBack = script_.front();
        script_.pop_front();
      }
    }
    return (heldBack ? heldBack_ : answered_)->create();
  }

 private:
  const std::shared_ptr<core::network::OlvexClientFactory> answered_;
  const std::shared_ptr<core::network::OlvexClientFactory> heldBack_;
  std::mutex lock_;
  std::deque<bool> script_;
};

// The outcome of one subscription: its items and its error, if any.
template <class T>
struct Outcome {
  std::vector<T> items;
  std::exception_ptr error;
  int completions = 0;

  sdk::TellovantExceptionPtr failure() const { return sdk::TellovantExceptionPtr::from(error); }
  int32_t code() const {
    auto tellovant = failure();
    return tellovant ? tellovant->getErrorCode() : -1;
  }
};

// The printer every logger of the test program writes to; installed before the first logger is made.
inline std::shared_ptr<test_support::InjectionRecordingLogPrinter> recordingPrinter() {
  static const auto printer = [] {
    auto made = std::make_shared<test_support::InjectionRecordingLogPrinter>();
    core::log::LogHelper::setPlatformLogPrinter(made);
    core::log::LogHelper::setLogLevel(core::log::Log::Level::DEBUG);
    return made;
  }();
  return printer;
}

class PipelineFixture : public ::testing::Test {
 protected:
  // How long a client marked with expectClients waits for the reply that heldBack() holds back.
  static constexpr int32_t kShortReadTimeoutMillis = 100;
  // A reply held back until the server stops: the call's client times out.
  static emulator::Fault heldBack() { return emulator::Fault::delay(std::chrono::minutes(10)); }

  PipelineFixture() : printer(recordingPrinter()) {
    server.start();
    const std::string host = "127.0.0.1:" + std::to_string(server.port()) + "/sdk";
    storage->putInteger("olvex_configuration", 2);  // TESTING: plain HTTP
    auto endpoints = std::array<core::network::OlvexConfiguration, 3>{
        core::network::OlvexConfiguration(host, true), core::network::OlvexConfiguration(host, true),
        core::network::OlvexConfiguration(host, false)};
    auto provider = std::make_shared<core::network::OlvexConfigurationProvider>(storage, endpoints);
    auto agent = std::make_shared<std::string>(userAgent);
    factory = std::make_shared<ScriptedTimeOutsFactory>(
        std::make_shared<core::network::ThriftOlvexClientFactory>(connectivity, provider, agent),
        std::make_shared<core::network::ThriftOlvexClientFactory>(
            connectivity, provider, agent, core::network::ThriftOlvexClientFactory::CONNECTION_TIMEOUT,
            kShortReadTimeoutMillis));
    holder->setProvider(CoreSessionRepoHolder::RepoProvider::of([repo = session] { return repo; }));
    layer = std::make_shared<ThriftyCommunicationLayer>(factory, holder);
    printer->clear();
  }

  ~PipelineFixture() override { server.stop(); }

  // Subscribes on this thread; the pipeline runs to its end before subscribe returns.
  template <class T>
  static Outcome<T> run(const sdk::internal::functional::reactive::Observable<T>& stream) {
    auto subscriber = std::make_shared<test_support::RecordingSubscriber<T>>();
    stream.subscribe(subscriber);
    Outcome<T> outcome;
    outcome.items = subscriber->items();
    outcome.completions = subscriber->completions();
    if (!subscriber->errors().empty()) outcome.error = subscriber->errors().front();
    return outcome;
  }

  // Opens an anonymous session through the layer and stores it in the session repository.
  std::shared_ptr<sdk::usermanagement::AuthResponse> authenticate() {
    auto request = std::make_shared<sdk::usermanagement::AuthRequest>();
    request->setAppId(std::string(emulator::EmulatorServer::kDefaultAppId));
    request->setSuperProperties(superProperties);
    auto outcome = run(layer->authenticateSdk(request));
    EXPECT_EQ(outcome.error, nullptr) << (outcome.error ? core::exception::toStringOf(outcome.error) : "");
    if (outcome.items.size() != 1) return nullptr;
    const auto& answer = outcome.items.front();
    session->setAppId(core::AppId(std::string(emulator::EmulatorServer::kDefaultAppId)));
    session->setSessionId(answer->getSessionId());
    session->setServerTime(answer->getServerTime());
    session->setMediaUploadSettings(answer->getMediaUploadSettings());
    session->setApplicationInfo(answer->getApplicationInfo());
    return answer;
  }

  size_t requestsOf(const std::string& function) { return server.requests().of(function).size(); }

  // Log lines containing `text`.
  std::vector<std::string> linesWith(const std::string& text) const {
    std::vector<std::string> found;
    for (const auto& line : printer->lines()) {
      if (line.find(text) != std::string::npos) found.push_back(line);
    }
    return found;
  }

  const std::string userAgent = "Tellovant SDK/test IOS/16.4 NATIVE// com.example.testapp/1.0";
  std::shared_ptr<test_support::InjectionRecordingLogPrinter> printer;
  test_support::ScopedFakeSleeper sleeper;
  emulator::EmulatorServer server;
  std::shared_ptr<test_support::FakeLocalStorage> storage = std::make_shared<test_support::FakeLocalStorage>();
  std::shared_ptr<SwitchableConnectivity> connectivity = std::make_shared<SwitchableConnectivity>();
  std::shared_ptr<test_support::FakeSuperProperties> superProperties =
      std::make_shared<test_support::FakeSuperProperties>();
  std::shared_ptr<core::repository::CoreSessionRepo> session = std::make_shared<core::repository::CoreSessionRepo>();
  std::shared_ptr<CoreSessionRepoHolder> holder = std::make_shared<CoreSessionRepoHolder>();
  std::shared_ptr<ScriptedTimeOutsFactory> factory;
  std::shared_ptr<ThriftyCommunicationLayer> layer;
};

}  // namespace tellovant::integration
