#include "sdk/internal/core/network/thrift_olvex_client_factory.h"

#include <utility>

#include "sdk/error_code.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/internal/core/network/http_transport.h"
#include "sdk/internal/generated/thrifty/olvex_sync_client.h"
#include "sdk/tellovant_exception.h"

namespace tellovant::sdk::internal::core::network {

namespace {

log::Log& logger() {
  return log::TvLog::of<ThriftOlvexClientFactory>();
}

template <class T>
std::shared_ptr<T> required(std::shared_ptr<T> value, const char* name) {
  if (!value) throw exception::NullPointerException(std::string(name));
  return value;
}

}  // namespace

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
      connections_(std::make_shared<HttpConnectionPool>()) {}

std::shared_ptr<generated::thrifty::OlvexSync> ThriftOlvexClientFactory::create() { return getClient(); }

std::shared_ptr<generated::thrifty::OlvexSync> ThriftOlvexClientFactory::getClient() {
  if (!internetConnectivity_->isInternetAvailable()) {
    throw TellovantException(ErrorCode::NO_INTERNET, std::string("No internet connection."));
  }
  return createNewClient(configurationProvider_->getCurrentConfiguration());
}

std::shared_ptr<generated::thrifty::OlvexSync> ThriftOlvexClientFactory::createNewClient(
    const OlvexConfiguration& configuration) {
  logger().debug("Connecting to %s isSecure = [%s]", configuration.getHost(),
                 configuration.isSecureConnection());
  auto transport = HttpTransport::Builder(configuration.getHost())
                       .setIsSecure(configuration.isSecureConnection())
                       .setConnectionTimeout(connectionTimeout_)
                       .setReadTimeout(readTimeout_)
                       .setUserAgent(*userAgent_)
                       .setConnectionPool(connections_)
                       .build();
  transport->connect();
  auto protocol =
      std::make_shared<generated::thrifty::OlvexSyncClient::Protocol>(transport, 0, 0, false, false);
  return std::make_shared<generated::thrifty::OlvexSyncClient>(std::move(protocol));
}

}  // namespace tellovant::sdk::internal::core::network
