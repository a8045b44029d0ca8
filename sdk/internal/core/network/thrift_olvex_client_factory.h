// The client factory of the library: refuses while the device is offline, reads the current endpoint,
// and gives every call a new OlvexSyncClient (its sequence ids start at 1) over an HttpTransport and
// binary protocol (non-strict headers, no size limits) for that endpoint. A transport and its protocol
// (a channel) outlive their call: when the call's client goes, its transport gives its connection back
// and the channel waits for the next call to the same endpoint, so a call does not rebuild them and
// their buffers. The transports draw their libcurl connections from one pool of this factory, so
// consecutive calls reuse kept-alive connections instead of paying a new TCP and TLS handshake. A
// process made by fork forgets, unused, the channels and connections its parent kept: its calls open
// their own.
// Thread-safe: shared by every use-case thread; each client it returns, and the channel under it,
// belongs to one call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/network/http_connection_pool.h"
#include "sdk/internal/core/network/internet_connectivity.h"
#include "sdk/internal/core/network/olvex_client_factory.h"
#include "sdk/internal/core/network/olvex_configuration_provider.h"
#include "sdk/internal/core/network/user_agent_string_provider.h"

namespace tellovant::sdk::internal::core::network {

class ThriftOlvexClientFactory final : public OlvexClientFactory {
 public:
  // Connect and read time-outs of every transport, in milliseconds.
  static constexpr int32_t CONNECTION_TIMEOUT = 30000;
  static constexpr int32_t READ_TIMEOUT = 30000;
  // Channels kept between calls; one more is dropped, and so is one whose buffers grew past
  // MAX_KEPT_CHANNEL_BYTES (after a large request or reply).
  static constexpr size_t MAX_IDLE_CHANNELS = HttpConnectionPool::DEFAULT_MAX_IDLE;
  static constexpr size_t MAX_KEPT_CHANNEL_BYTES = 64 * 1024;

  // All three are required (NullPointerException naming the missing one).
  ThriftOlvexClientFactory(std::shared_ptr<InternetConnectivity> internetConnectivity,
                           std::shared_ptr<OlvexConfigurationProvider> configurationProvider,
                           std::shared_ptr<std::string> userAgent);
  // The same with other time-outs (tests drive time-outs with short ones).
  ThriftOlvexClientFactory(std::shared_ptr<InternetConnectivity> internetConnectivity,
                           std::shared_ptr<OlvexConfigurationProvider> configurationProvider,
                           std::shared_ptr<std::string> userAgent, int32_t connectionTimeoutMillis,
                           int32_t readTimeoutMillis);
  ThriftOlvexClientFactory(const ThriftOlvexClientFactory&) = delete;
  ThriftOlvexClientFactory& operator=(const ThriftOlvexClientFactory&) = delete;

  // getClient().
  std::shared_ptr<generated::thrifty::OlvexSync> create() override;
  // TellovantException 702 "No internet connection." when offline; otherwise a new client connected to
  // the current endpoint (logging "Connecting to <host> isSecure = [<flag>]" at debug). IOException when
  // no connection can be prepared.
  std::shared_ptr<generated::thrifty::OlvexSync> getClient();

  static auto injection() {
    return component::describe<ThriftOlvexClientFactory>().injectConstructor(
        component::param<InternetConnectivity>(), component::param<OlvexConfigurationProvider>(),
        component::param<std::string>(component::Name(std::string(UserAgentStringProvider::USER_AGENT_KEY))));
  }

 private:
  struct Channel;
  class IdleChannels;

  std::shared_ptr<generated::thrifty::OlvexSync> createNewClient(const OlvexConfiguration& configuration);
  Channel newChannel(const OlvexConfiguration& configuration) const;

  const std::shared_ptr<InternetConnectivity> internetConnectivity_;
  const std::shared_ptr<OlvexConfigurationProvider> configurationProvider_;
  const std::shared_ptr<std::string> userAgent_;
  const int32_t connectionTimeout_;
  const int32_t readTimeout_;
  const std::shared_ptr<HttpConnectionPool> connections_;
  const std::shared_ptr<IdleChannels> idleChannels_;
};

}  // namespace tellovant::sdk::internal::core::network
