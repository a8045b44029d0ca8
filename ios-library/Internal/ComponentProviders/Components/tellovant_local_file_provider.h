// The platform's LocalFileProvider: text files shipped in the "mockframework" folder of the library's
// bundle (on this platform the library is linked into the app, so that is the main bundle). Only
// plain names are served: a name holding "/" or "..", or an empty one, gets none, so no file outside
// that folder can be read. Immutable; thread-safe.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "sdk/internal/core/local_file_provider.h"

namespace tellovant::ios {

class TellovantLocalFileProvider final : public sdk::internal::core::LocalFileProvider {
 public:
  static constexpr std::string_view FOLDER = "mockframework";

  // Files of the current app container's main bundle.
  TellovantLocalFileProvider();
  // Files of the bundle at `bundlePath`.
  explicit TellovantLocalFileProvider(std::filesystem::path bundlePath);

  // The UTF-8 content of <bundle>/mockframework/<fileName>; none when the name is refused, no regular
  // file is there, it cannot be read, or it is not valid UTF-8.
  std::optional<std::string> loadFileContent(std::string_view fileName) override;

 private:
  const std::filesystem::path bundlePath_;
};

}  // namespace tellovant::ios
