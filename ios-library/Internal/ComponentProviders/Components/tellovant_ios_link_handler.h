// The platform's LinkHandler: hands a URL to the application to open, on the main thread. Text that is
// not a URL is refused with the error line "Invalid URL: <text>"; the outcome of an open is only logged
// ("Successfully opened URL <url>" at DEBUG, "Failed to open <url>" at ERROR). Nothing is ever run in
// a shell. Stateless apart from the opener it uses; thread-safe.
#pragma once

#include "hostkit/url_opener.h"
#include "sdk/internal/core/link_handler.h"

namespace tellovant::ios {

class TellovantIosLinkHandler final : public sdk::internal::core::LinkHandler {
 public:
  // A handler using the application's opener.
  TellovantIosLinkHandler();
  // A handler using `opener`, which must outlive it.
  explicit TellovantIosLinkHandler(hostkit::UrlOpener& opener) : opener_(opener) {}

  // Opens the URL on the main thread (at once when called there, else queued). Returns without waiting.
  void openUrl(std::string_view url) override;

 private:
  hostkit::UrlOpener& opener_;
};

}  // namespace tellovant::ios
