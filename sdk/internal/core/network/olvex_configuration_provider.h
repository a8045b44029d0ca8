// Picks the server endpoint: production over TLS unless the integer stored in local storage under
// "olvex_configuration" selects testing over TLS (1) or testing over plain HTTP (2). The production and
// testing API hosts are settings of the build (CMake cache variables TV_API_PRODUCTION_HOST and
// TV_API_TESTING_HOST; the testing host may carry a port, so it can point at a local emulator). The
// stored value is read on every call, so a change applies to the next server call. Thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/network/olvex_configuration.h"
#include "sdk/internal/core/util/named_enum.h"

namespace tellovant::sdk::internal::core::network {

class OlvexConfigurationProvider {
 public:
  // The endpoints, with the integer that selects each.
  class Type : public util::NamedEnum<Type> {
   public:
    enum Value : int32_t { PRODUCTION, TESTING_SSL, TESTING };
    static constexpr std::array<std::string_view, 3> NAMES{"PRODUCTION", "TESTING_SSL", "TESTING"};

    constexpr Type(Value value) : NamedEnum(value) {}
    constexpr operator Value() const { return static_cast<Value>(ordinal()); }

    // 0, 1 or 2.
    constexpr int32_t getValue() const { return ordinal(); }
    // TESTING_SSL for 1, TESTING for 2, PRODUCTION for every other value.
    static Type findByValue(int32_t value);
  };

  // The API path every endpoint ends in.
  static constexpr std::string_view PATH = "/sdk";

  // For injection: the local storage is injected into its field.
  OlvexConfigurationProvider() = default;
  explicit OlvexConfigurationProvider(std::shared_ptr<LocalStorage> localStorage)
      : localStorage_(std::move(localStorage)) {}
  // A provider choosing among other endpoints (indexed by Type ordinal), for talking to a server that
  // is only known at run time, such as a local emulator on a free port.
  OlvexConfigurationProvider(std::shared_ptr<LocalStorage> localStorage,
                             std::array<OlvexConfiguration, 3> endpoints)
      : localStorage_(std::move(localStorage)),
        endpoints_(std::make_shared<const std::array<OlvexConfiguration, 3>>(std::move(endpoints))) {}

  // The three endpoints, indexed by Type ordinal; built once per process.
  static const std::array<OlvexConfiguration, 3>& getOlvexConfigurations();
  // The stored choice; PRODUCTION when nothing is stored. NullPointerException without local storage.
  Type getCurrentOlvexConfigurationType() const;
  // The endpoint of the stored choice, from this provider's endpoints (the class-wide ones unless
  // given at construction).
  const OlvexConfiguration& getCurrentConfiguration() const;

  static auto injection() {
    return component::describe<OlvexConfigurationProvider>().inject(
        &OlvexConfigurationProvider::localStorage_);
  }

 private:
  std::shared_ptr<LocalStorage> localStorage_;
  std::shared_ptr<const std::array<OlvexConfiguration, 3>> endpoints_;  // null: the class-wide ones
};

}  // namespace tellovant::sdk::internal::core::network
