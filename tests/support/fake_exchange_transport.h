// A transport for service-client tests: each flush records the request bytes and answers with what
// the handler returns for them (canned bytes, or the Thrift compiler's processor run in process).
// `clientOver` builds an OlvexSyncClient on it. One thread at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sdk/internal/core/network/exchange_transport.h"
#include "sdk/internal/generated/thrifty/olvex_sync_client.h"

namespace tellovant::test_support {

class FakeExchangeTransport final : public sdk::internal::core::network::ExchangeTransport {
 public:
  using Handler = std::function<std::string(const std::string& request)>;

  explicit FakeExchangeTransport(Handler handler) : handler_(std::move(handler)) {}

  const std::vector<std::string>& requests() const { return requests_; }
  bool closed() const { return closed_; }
  void close() override { closed_ = true; }

 protected:
  void exchange(const std::string& request) override {
    requests_.push_back(request);
    const std::string reply = handler_(request);
    write(reinterpret_cast<const uint8_t*>(reply.data()), static_cast<uint32_t>(reply.size()));
  }

 private:
  Handler handler_;
  std::vector<std::string> requests_;
  bool closed_ = false;
};

inline std::shared_ptr<sdk::internal::generated::thrifty::OlvexSyncClient> clientOver(
    const std::shared_ptr<FakeExchangeTransport>& transport) {
  using Client = sdk::internal::generated::thrifty::OlvexSyncClient;
  return std::make_shared<Client>(std::make_shared<Client::Protocol>(transport, 0, 0, false, false));
}

}  // namespace tellovant::test_support
