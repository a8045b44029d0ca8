/*
 * Parses the text on the caller's thread and passes only a parsed URL to the main thread, where
 * the opener reports back through a callback that just logs.
 */
#include "ios-library/Internal/ComponentProviders/Components/tellovant_ios_link_handler.h"

#include <string>

#include "ios-library/Internal/Utils/tellovant_utils.h"
#include "ios-library/Internal/Utils/tellovant_log.h"

namespace tellovant::ios {

TellovantIosLinkHandler::TellovantIosLinkHandler() : TellovantIosLinkHandler(hostkit::UrlOpener::shared()) {}

void TellovantIosLinkHandler::openUrl(std::string_view text) {
  auto url = hostkit::Url::urlWithString(text);
  if (!url) {
    TellovantLog::log<TellovantIosLinkHandler>(TellovantLogLevel::Error, "openUrl", "Invalid URL: %s", text);
    return;
  }
  // Captures the opener itself and not this, so a queued task does not need the handler to be
  // alive.
  runOnMainThread([&opener = opener_, url = std::move(*url)] {
    opener.openURL(url, [text = url.absoluteString()](bool success) {
      if (success) {
        TellovantLog::log<TellovantIosLinkHandler>(TellovantLogLevel::Debug, "openUrl", "Successfully opened URL %s", text);
      } else {
        TellovantLog::log<TellovantIosLinkHandler>(TellovantLogLevel::Error, "openUrl", "Failed to open %s", text);
      }
    });
  });
}

}  // namespace tellovant::ios
