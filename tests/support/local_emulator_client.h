// What benchmarks and tests supply to the library when they drive its core directly: an in-memory store, a network
// that is always there, and the facts about the app and device that travel with every session; and
// the wiring of the library's client factory to a local emulator.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <stdexcept>
#include <string_view>

#include "sdk/internal/core/device_network_information.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/network/internet_connectivity.h"
#include "sdk/internal/core/network/olvex_configuration_provider.h"
#include "sdk/internal/core/network/thrift_olvex_client_factory.h"
#include "sdk/internal/core/network/user_agent_string_provider.h"
#include "sdk/internal/core/super_properties.h"
#include "sdk/internal/functional/reactive/observable.h"
#include "sdk/internal/generated/tellovant_build_config.h"

namespace tellovant::demo {

namespace core = sdk::internal::core;

// Stands in for the host app when the library's core talks to a local emulator. A caller passes a
// store and a set of properties to localClientFactory, which writes the endpoint choice into that
// store, gives the same store to the configuration provider and turns the properties into the user
// agent. The store is thus state shared by the caller and the configuration, and a reset after
// that call also wipes the endpoint choice. Calls that come back as an Observable can go through
// await, which turns them into a plain return value or an exception.
class MemoryStorage final : public core::LocalStorage {
 public:
  // The key is copied into a std::string because the map's default ordering offers no lookup by
  // string_view.
  bool contains(std::string_view key) override {
    std::lock_guard guard(lock_);
    return values_.count(std::string(key)) != 0;
  }
  // Returns a copy made under the lock, so a later put or remove does not change what the caller
  // holds. A stored empty text is still a value, distinct from nullopt.
  std::optional<std::string> getString(std::string_view key) override {
    std::lock_guard guard(lock_);
    auto found = values_.find(std::string(key));
    if (found == values_.end()) return std::nullopt;
    return found->second;
  }
  void putString(std::string_view key, std::string_view value) override { put(key, std::string(value)); }
  // A missing key reads as 0, the same as a stored 0; contains tells them apart. Text that does
  // not start with a number makes std::stoll throw. The lock is taken inside getString, so it must
  // not be held here.
  int64_t getLong(std::string_view key) override { return std::stoll(getString(key).value_or("0")); }
  void putLong(std::string_view key, int64_t value) override { put(key, std::to_string(value)); }
  // Integers and longs share one text form, so a number put as either type reads back through both
  // getters. Only the low 32 bits survive the cast: 4294967298 reads as 2.
  int32_t getInteger(std::string_view key) override { return static_cast<int32_t>(getLong(key)); }
  void putInteger(std::string_view key, int32_t value) override { put(key, std::to_string(value)); }
  void remove(std::string_view key) override {
    std::lock_guard guard(lock_);
    values_.erase(std::string(key));
  }
  void reset() override {
    std::lock_guard guard(lock_);
    values_.clear();
  }

 private:
  // Takes the lock itself, and std::mutex is not recursive, so no caller may hold it. An existing
  // value is replaced, whatever type it was put as.
  void put(std::string_view key, std::string value) {
    std::lock_guard guard(lock_);
    values_[std::string(key)] = std::move(value);
  }
  std::mutex lock_;
  std::map<std::string, std::string> values_;
};

// Nothing is probed, so the answer stays true even when no emulator is running.
class AlwaysOnline final : public core::network::InternetConnectivity {
 public:
  bool isInternetAvailable() override { return true; }
};

// Apart from the clock readings and the SDK version of the build, the answers are constants, so
// sessions from different runs describe the same app and device.
class DemoSuperProperties final : public core::SuperProperties {
 public:
  using Text = std::optional<std::string>;
  core::OperationSystem getOperatingSystemName() override { return core::OperationSystem::IOS; }
  Text getAppName() override { return "Tellovant Demo"; }
  Text getAppPackageName() override { return "com.tellovant.demo"; }
  Text getOperatingSystemVersion() override { return "17.0"; }
  Text getAppVersionName() override { return "1.0"; }
  Text getAppVersionCode() override { return "1"; }
  Text getSdkVersion() override { return std::string(sdk::internal::generated::TellovantBuildConfig::SDK_VERSION); }
  Text getSdkRuntime() override { return "NATIVE"; }
  Text getSdkRuntimeVersion() override { return ""; }
  Text getSdkWrapperVersion() override { return ""; }
  Text getSdkLanguage() override { return "en"; }
  Text getTimeZone() override { return "UTC"; }
  int64_t getCurrentTimestamp() override { return static_cast<int64_t>(std::time(nullptr)); }
  // The epoch seconds as decimal text, such as "1700000000", not a formatted date. The clock is
  // read anew, so the result can differ from an earlier getCurrentTimestamp.
  Text getLocalTime() override { return std::to_string(getCurrentTimestamp()); }
  int64_t getSystemUpTime() override { return 0; }
  Text getDeviceLanguageCode() override { return "en"; }
  Text getCarrier() override { return ""; }
  Text getManufacturer() override { return "Apple"; }
  Text getModel() override { return "iPhone"; }
  Text getDeviceIdfa() override { return std::nullopt; }
  Text getDeviceIdfv() override { return std::nullopt; }
  // Stays true even when the store already holds data from an earlier session.
  bool isNewInstall() override { return true; }
  std::shared_ptr<core::DeviceNetworkInformation> getDeviceNetworkInformation() override {
    return std::make_shared<core::DeviceNetworkInformation>(std::string("WIFI"),
                                                            std::nullopt);
  }
  bool isDeviceJailbroken() override { return false; }
};

// Runs a call on this thread and gives its one value, or raises its error.
template <class T>
T await(const sdk::internal::functional::reactive::Observable<T>& call) {
  // Being optional, it tells "nothing arrived" from an item that is itself a null pointer, which
  // is returned as a normal value.
  std::optional<T> value;
  std::exception_ptr error;
  // Both lambdas write to locals of this function, so the call must finish before subscribe
  // returns; one that delivered later from another thread would write to dead variables. If
  // several items arrive, the last one wins.
  call.subscribe([&](T item) { value = std::move(item); }, [&](std::exception_ptr failure) { error = failure; });
  // Checked before the value, so an item that came ahead of the error is dropped.
  if (error) std::rethrow_exception(error);
  if (!value) throw std::runtime_error("the call gave no value");
  return std::move(*value);
}

// A client factory that sends every call to `host` ("127.0.0.1:PORT/sdk") over an always-on network,
// with the user agent made of `properties`. It stores endpoint choice 2 in `storage`, which selects the
// plain-HTTP testing endpoint; all three endpoints point at `host`.
inline std::shared_ptr<core::network::ThriftOlvexClientFactory> localClientFactory(
    const std::string& host, const std::shared_ptr<core::LocalStorage>& storage,
    const std::shared_ptr<core::SuperProperties>& properties) {
  // Written before the provider is built over the same store, so the choice is there whenever the
  // provider reads it. It replaces any choice the caller had stored.
  storage->putInteger("olvex_configuration", 2);
  auto endpoints = std::array<core::network::OlvexConfiguration, 3>{core::network::OlvexConfiguration(host, true),
                                                                     core::network::OlvexConfiguration(host, true),
                                                                     core::network::OlvexConfiguration(host, false)};
  // The user agent is composed once, here; properties that change later do not alter it for this
  // factory.
  return std::make_shared<core::network::ThriftOlvexClientFactory>(
      std::make_shared<AlwaysOnline>(), std::make_shared<core::network::OlvexConfigurationProvider>(storage, endpoints),
      std::make_shared<std::string>(core::network::UserAgentStringProvider::compose(properties)));
}

}  // namespace tellovant::demo
