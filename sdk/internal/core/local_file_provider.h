// The text files shipped with the library, implemented by the platform layer. Safe to call from any
// thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tellovant::sdk::internal::core {

class LocalFileProvider {
 public:
  virtual ~LocalFileProvider() = default;

  // The text content of the named file, or none when there is no such file.
  virtual std::optional<std::string> loadFileContent(std::string_view fileName) = 0;
};

}  // namespace tellovant::sdk::internal::core
