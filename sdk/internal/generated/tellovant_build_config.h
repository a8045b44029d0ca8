// Constants fixed when the library is built.
#pragma once

#include <cstdint>
#include <string_view>

namespace tellovant::sdk::internal::generated {

struct TellovantBuildConfig {
  TellovantBuildConfig() = delete;

  // The library's version.
  static constexpr std::string_view SDK_VERSION = "6.22.0";
  // Whether this is a debug build.
  static constexpr bool DEBUG_MODE = false;
  // The server configuration of the build: 0 is production.
  static constexpr int32_t OLVEX_CONFIGURATION = 0;
};

}  // namespace tellovant::sdk::internal::generated
