// An application the emulator knows, with what its authentication reply tells the client about
// it: name, icon, per-app settings and media-upload settings. A plain value.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tellovant::emulator {

struct AppConfig {
  std::string appId;
  std::string name = "Emulated app";
  std::optional<std::string> iconUrl;
  std::map<std::string, std::string> properties;
  // Upload endpoint URL; when absent, the emulator's own base URL followed by "/files/".
  std::optional<std::string> uploadEndpoint;
  // Upload chunk sizes in bytes by network type.
  int64_t chunkSizeWifi = 5 * 1024 * 1024;
  int64_t chunkSizeLte = 1024 * 1024;
  int64_t chunkSize3g = 512 * 1024;
  int64_t chunkSizeOther = 256 * 1024;
  // The largest upload in bytes.
  int64_t uploadFileSizeLimit = 100 * 1024 * 1024;
};

}  // namespace tellovant::emulator
