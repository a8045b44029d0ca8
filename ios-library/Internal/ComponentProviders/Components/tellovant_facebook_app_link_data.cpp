#include "ios-library/Internal/ComponentProviders/Components/tellovant_facebook_app_link_data.h"

#include <atomic>
#include <string>
#include <utility>

#include "hostkit/app_link_utility.h"
#include "hostkit/runtime_classes.h"
#include "ios-library/Internal/Utils/tellovant_utils.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/log/tv_log.h"

namespace tellovant::ios {

namespace {

sdk::internal::core::log::Log& logger() {
  static auto log = sdk::internal::core::log::TvLog::create<TellovantFacebookAppLinkData>();
  return *log;
}

}  // namespace

void TellovantFacebookAppLinkData::fetchDeferredAppLinkData(std::shared_ptr<CompletionHandler> handler) {
  if (!handler) throw sdk::internal::core::exception::NullPointerException(std::string("handler"));
  auto utility =
      hostkit::RuntimeClasses::classNamed<hostkit::AppLinkUtility>(hostkit::AppLinkUtility::FACEBOOK_CLASS_NAME);
  if (!utility) {
    handler->onDeferredAppLinkDataFetched(std::nullopt);
    return;
  }
  runOnMainThread([utility = std::move(utility), handler = std::move(handler)] {
    auto answered = std::make_shared<std::atomic<bool>>(false);
    utility->fetchDeferredAppLink(
        [handler, answered](const std::optional<hostkit::Url>& url, const std::optional<hostkit::Error>& error) {
          if (answered->exchange(true)) return;  // the SDK answers once; a second answer is not handed on
          if (error) {
            logger().error("Failed to fetch Facebook App Link, error [%s]", error->description);
            handler->onDeferredAppLinkDataFetched(std::nullopt);
          } else if (!url) {
            handler->onDeferredAppLinkDataFetched(std::nullopt);
          } else {
            logger().debug("Fetched Facebook App Link [%s]", url->absoluteString());
            handler->onDeferredAppLinkDataFetched(url->absoluteString());
          }
        });
  });
}

}  // namespace tellovant::ios
