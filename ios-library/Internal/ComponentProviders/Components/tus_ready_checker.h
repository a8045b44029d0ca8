// Polls the URL of an uploaded media until the server has processed it. The first GET goes out 1
// second after the check starts, and one more 5 seconds after each answer 204 (not processed yet), at
// most numberOfAttempts requests in all. An answer 200 ends the check with the media URLs its
// "Tellovant-Resource" header lists; a transport error, any other status, or a 204 to the last attempt
// ends it with an error. Both waits go through the SDK's Sleeper.
//
// checkWithCompletion returns at once; the check then occupies one background thread for its whole
// run and calls exactly one of its two blocks on that thread. A checker runs one check.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "hostkit/error.h"
#include "sdk/internal/mediaupload/media_url_collection.h"

namespace tellovant::ios {

class TUSReadyChecker : public std::enable_shared_from_this<TUSReadyChecker> {
 public:
  static constexpr std::string_view RESOURCE_HEADER = "Tellovant-Resource";
  // The error of a check that ends without the media being ready: this domain, code 0 and
  // description RESOURCE_NOT_READY.
  static constexpr std::string_view ERROR_DOMAIN = "TUSReadyChecker";
  static constexpr std::string_view RESOURCE_NOT_READY = "ResourceNotReady";
  static constexpr std::chrono::seconds FIRST_CHECK_DELAY{1};
  static constexpr std::chrono::seconds NEXT_CHECK_DELAY{5};

  using UrlMap = sdk::internal::mediaupload::MediaUrlCollection::UrlMap;
  using Completion = std::function<void(const UrlMap& urls)>;
  using Failure = std::function<void(const hostkit::Error& error)>;

  // A checker of the resource at `url` that makes at most `numberOfAttempts` requests (at least one).
  static std::shared_ptr<TUSReadyChecker> initWithURL(std::string url, int32_t numberOfAttempts);

  // Starts the check; see above. Call it once.
  void checkWithCompletion(Completion completion, Failure failure);
  // The same check on the calling thread, which it occupies until one of the blocks has been called
  // there: for a caller already on a background thread that has nothing else to do. Call it once,
  // instead of checkWithCompletion.
  void checkOnCurrentThread(Completion completion, Failure failure);

  // The format → URL entries of a "Tellovant-Resource" value: "|"-separated "format=URL" pairs, each
  // split at its first "=" (so a URL with a query keeps it); a piece without "=" is dropped, and a
  // later equal format replaces an earlier one. No header gives no entries.
  static UrlMap createResultURLMap(const std::optional<std::string>& header);

  // Use initWithURL.
  TUSReadyChecker(std::string url, int32_t numberOfAttempts);

 private:
  void run();

  const std::string url_;
  int32_t attemptsLeft_;
  Completion completion_;
  Failure failure_;
};

}  // namespace tellovant::ios
