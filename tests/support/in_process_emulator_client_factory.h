// An OlvexClientFactory whose clients reach an emulator of the same process without HTTP: each request
// goes straight to the emulator's endpoint (request log and fault switches included; delays are not
// played), so use-case tests drive real server behaviour without a port. A test can make the next
// replies get lost after the emulator has handled their request, as a read time-out does. The server
// need not be started. Thread-safe.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "emulator/src/emulator_server.h"
#include "sdk/internal/core/exception/http_status_exception.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/network/olvex_client_factory.h"
#include "tests/support/fake_exchange_transport.h"

namespace tellovant::test_support {

class InProcessEmulatorClientFactory final : public sdk::internal::core::network::OlvexClientFactory {
 public:
  // `server` must outlive the factory.
  explicit InProcessEmulatorClientFactory(emulator::EmulatorServer& server) : server_(server) {}

  std::shared_ptr<sdk::internal::generated::thrifty::OlvexSync> create() override {
    auto transport = std::make_shared<FakeExchangeTransport>([this](const std::string& request) {
      auto reply = server_.endpoint().handle({{"Content-Type", emulator::SdkEndpoint::kContentType}}, request);
      int left = lostReplies_.load();
      while (left > 0 && !lostReplies_.compare_exchange_weak(left, left - 1)) {
      }
      if (left > 0) {
        throw sdk::internal::core::exception::SocketTimeoutException(std::string("Read timed out (reply lost)"));
      }
      if (reply.status != 200) {
        throw sdk::internal::core::exception::HttpStatusException(reply.status,
                                                                  "HTTP status " + std::to_string(reply.status));
      }
      return reply.body;
    });
    return clientOver(transport);
  }

  // The replies to the next `count` requests are lost after the emulator handled them.
  void loseReplies(int count) { lostReplies_.store(count); }

 private:
  emulator::EmulatorServer& server_;
  std::atomic<int> lostReplies_{0};
};

}  // namespace tellovant::test_support
