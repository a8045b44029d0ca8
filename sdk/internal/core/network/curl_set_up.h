// libcurl's process-wide set-up, made once for every user of libcurl in the process that goes through
// the library: the API transport's connections and hostkit's HTTP client. It also sets the crypto
// library up, with libcurl's own options, so it is made as a crypto call (ProcessExit::OneTimeSetUp):
// the exit handler waits for it, and where a crypto call would be refused (the process exits, or the
// crypto library was cleaned up) it is refused alike, whatever the scheme of the request it serves.
// Thread-safe.
#pragma once

#include <optional>
#include <string>

namespace tellovant::sdk::internal::core::network {

class CurlSetUp {
 public:
  CurlSetUp() = delete;

  // Makes libcurl's process-wide set-up unless it was made; call before making a libcurl handle.
  // Returns nothing once it was made, else the message of the failure for the caller to raise: the
  // refusal as it is (ProcessExit::kExitingMessage, kCleanedUpMessage), or why libcurl could not set
  // itself up. A refused set-up is left to a later caller; a failed one is not tried again.
  static std::optional<std::string> ensure();
};

}  // namespace tellovant::sdk::internal::core::network
