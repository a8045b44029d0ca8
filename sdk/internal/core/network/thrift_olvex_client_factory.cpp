#include "sdk/internal/core/network/thrift_olvex_client_factory.h"

#include <iterator>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "sdk/error_code.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/internal/core/network/http_transport.h"
#include "sdk/internal/core/util/per_process.h"
#include "sdk/internal/generated/thrifty/olvex_sync_client.h"
#include "sdk/tellovant_exception.h"

namespace tellovant::sdk::internal::core::network {

using generated::thrifty::OlvexSyncClient;
using Protocol = OlvexSyncClient::Protocol;

namespace {

log::TvLog& logger() {
  return log::TvLog::of<ThriftOlvexClientFactory>();
}

template <class T>
std::shared_ptr<T> required(std::shared_ptr<T> value, const char* name) {
  if (!value) throw exception::NullPointerException(std::string(name));
  return value;
}

}  // namespace

// A transport to one endpoint with its protocol. Between calls it holds no connection and waits in
// IdleChannels; during a call it belongs to that call's client alone.
struct ThriftOlvexClientFactory::Channel {
  std::string host;
  bool isSecure = false;
  std::shared_ptr<HttpTransport> transport;
  std::shared_ptr<Protocol> protocol;

  bool reaches(const OlvexConfiguration& endpoint) const {
    return isSecure == endpoint.isSecureConnection() && host == endpoint.getHost();
  }
};

// The channels between calls, the most recently used last. Thread-safe. A process made by fork starts
// with none: the parent's, and their lock, stay the parent's.
class ThriftOlvexClientFactory::IdleChannels {
 public:
  // The most recently kept channel to `endpoint`, taken out, or none.
  std::optional<Channel> take(const OlvexConfiguration& endpoint) {
    Kept& kept = kept_.get();
    std::lock_guard guard(kept.lock);
    for (auto it = kept.channels.rbegin(); it != kept.channels.rend(); ++it) {
      if (!it->reaches(endpoint)) continue;
      Channel channel = std::move(*it);
      kept.channels.erase(std::next(it).base());
      return channel;
    }
    return std::nullopt;
  }

  // Keeps `channel`, whose client has given its connection back, for a later call; drops it when
  // MAX_IDLE_CHANNELS are kept or its buffers hold more than MAX_KEPT_CHANNEL_BYTES.
  void park(Channel channel) noexcept {
    if (channel.transport->heldBytes() > MAX_KEPT_CHANNEL_BYTES) return;
    Kept* kept = nullptr;
    try {
      kept = &kept_.get();
    } catch (...) {
      return;  // no room could be made in a new process: the channel goes
    }
    std::lock_guard guard(kept->lock);
    if (kept->channels.size() < MAX_IDLE_CHANNELS) kept->channels.push_back(std::move(channel));
  }

  // The protocol of `channel` for one client: when that client lets go of it, having closed its
  // transport, the channel goes back to `channels` (when they are still there).
  static std::shared_ptr<Protocol> lease(Channel channel, std::weak_ptr<IdleChannels> channels) {
    Protocol* protocol = channel.protocol.get();
    return std::shared_ptr<Protocol>(
        protocol, [channel = std::move(channel), channels = std::move(channels)](Protocol*) mutable {
          if (const auto idle = channels.lock()) idle->park(std::move(channel));
        });
  }

 private:
  struct Kept {
    // Room for every channel kept, so that parking one never allocates.
    Kept() { channels.reserve(MAX_IDLE_CHANNELS); }
    std::mutex lock;
    std::vector<Channel> channels;
  };

  util::PerProcess<Kept> kept_;
};

ThriftOlvexClientFactory::ThriftOlvexClientFactory(
    std::shared_ptr<InternetConnectivity> internetConnectivity,
    std::shared_ptr<OlvexConfigurationProvider> configurationProvider, std::shared_ptr<std::string> userAgent)
    : ThriftOlvexClientFactory(std::move(internetConnectivity), std::move(configurationProvider),
                               std::move(userAgent), CONNECTION_TIMEOUT, READ_TIMEOUT) {}

ThriftOlvexClientFactory::ThriftOlvexClientFactory(
    std::shared_ptr<InternetConnectivity> internetConnectivity,
    std::shared_ptr<OlvexConfigurationProvider> configurationProvider, std::shared_ptr<std::string> userAgent,
    int32_t connectionTimeoutMillis, int32_t readTimeoutMillis)
    : internetConnectivity_(required(std::move(internetConnectivity), "internetConnectivity")),
      configurationProvider_(required(std::move(configurationProvider), "configurationProvider")),
      userAgent_(required(std::move(userAgent), "userAgent")),
      connectionTimeout_(connectionTimeoutMillis),
      readTimeout_(readTimeoutMillis),
      connections_(std::make_shared<HttpConnectionPool>()),
      idleChannels_(std::make_shared<IdleChannels>()) {}

std::shared_ptr<generated::thrifty::OlvexSync> ThriftOlvexClientFactory::create() { return getClient(); }

std::shared_ptr<generated::thrifty::OlvexSync> ThriftOlvexClientFactory::getClient() {
  if (!internetConnectivity_->isInternetAvailable()) {
    throw TellovantException(ErrorCode::NO_INTERNET, std::string("No internet connection."));
  }
  return createNewClient(configurationProvider_->getCurrentConfiguration());
}

std::shared_ptr<generated::thrifty::OlvexSync> ThriftOlvexClientFactory::createNewClient(
    const OlvexConfiguration& configuration) {
  if (logger().isLogAllowed(log::Log::Level::DEBUG)) {
    logger().debug("Connecting to %s isSecure = [%s]", configuration.getHost(), configuration.isSecureConnection());
  }
  auto kept = idleChannels_->take(configuration);
  Channel channel = kept ? std::move(*kept) : newChannel(configuration);
  channel.transport->connect();
  return std::make_shared<OlvexSyncClient>(IdleChannels::lease(std::move(channel), idleChannels_));
}

ThriftOlvexClientFactory::Channel ThriftOlvexClientFactory::newChannel(const OlvexConfiguration& configuration) const {
  auto transport = HttpTransport::Builder(configuration.getHost())
                       .setIsSecure(configuration.isSecureConnection())
                       .setConnectionTimeout(connectionTimeout_)
                       .setReadTimeout(readTimeout_)
                       .setUserAgent(*userAgent_)
                       .setConnectionPool(connections_)
                       .build();
  auto protocol = std::make_shared<Protocol>(transport, 0, 0, false, false);
  return Channel{configuration.getHost(), configuration.isSecureConnection(), std::move(transport),
                 std::move(protocol)};
}

}  // namespace tellovant::sdk::internal::core::network
