// Gives the call pipeline a ready service client for each server call. Implementations are shared by
// every use-case thread and must be safe to call concurrently; the client they return belongs to the
// one call it was made for, on one thread.
#pragma once

#include <memory>

#include "sdk/internal/generated/thrifty/olvex_sync.h"

namespace tellovant::sdk::internal::core::network {

class OlvexClientFactory {
 public:
  virtual ~OlvexClientFactory() = default;

  // A new client connected to the current endpoint. Fails with TellovantException 702
  // (NO_INTERNET) "No internet connection." when the device is offline; nothing is sent then.
  virtual std::shared_ptr<generated::thrifty::OlvexSync> create() = 0;
};

}  // namespace tellovant::sdk::internal::core::network
