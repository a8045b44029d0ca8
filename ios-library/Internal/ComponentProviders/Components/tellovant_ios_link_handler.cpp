#include "ios-library/Internal/ComponentProviders/Components/tellovant_ios_link_handler.h"

#include <string>

#include "ios-library/Internal/Utils/tellovant_utils.h"
#include "sdk/internal/core/log/tv_log.h"

namespace tellovant::ios {

namespace {

sdk::internal::core::log::Log& logger() {
  static auto log = sdk::internal::core::log::TvLog::create<TellovantIosLinkHandler>();
  return *log;
}

}  // namespace

TellovantIosLinkHandler::TellovantIosLinkHandler() : TellovantIosLinkHandler(hostkit::UrlOpener::shared()) {}

void TellovantIosLinkHandler::openUrl(std::string_view text) {
  auto url = hostkit::Url::urlWithString(text);
  if (!url) {
    logger().error("Invalid URL: %s", std::string(text));
    return;
  }
  runOnMainThread([&opener = opener_, url = std::move(*url)] {
    opener.openURL(url, [text = url.absoluteString()](bool success) {
      if (success) {
        logger().debug("Successfully opened URL %s", text);
      } else {
        logger().error("Failed to open %s", text);
      }
    });
  });
}

}  // namespace tellovant::ios
