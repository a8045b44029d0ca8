// Asks the system to open a URL in whatever handles it (browser or app), implemented by the platform
// layer. Nothing is reported back. Safe to call from any thread.
#pragma once

#include <string_view>

namespace tellovant::sdk::internal::core {

class LinkHandler {
 public:
  virtual ~LinkHandler() = default;

  // Opens the URL; a malformed URL or a failed open is only logged.
  virtual void openUrl(std::string_view url) = 0;
};

}  // namespace tellovant::sdk::internal::core
