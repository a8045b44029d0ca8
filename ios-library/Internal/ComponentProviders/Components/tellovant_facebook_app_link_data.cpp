/*
 * Passes the core's request for a deferred app link to a Facebook SDK that may not be in the app.
 * The handler is checked first, then the utility is looked up; without one the call ends on the
 * caller's own thread. Otherwise a task on the main thread starts the fetch, and the SDK's
 * callback answers the handler.
 */
#include "ios-library/Internal/ComponentProviders/Components/tellovant_facebook_app_link_data.h"

#include <atomic>
#include <string>
#include <utility>

#include "hostkit/app_link_utility.h"
#include "hostkit/runtime_classes.h"
#include "ios-library/Internal/Utils/tellovant_log.h"
#include "ios-library/Internal/Utils/tellovant_utils.h"
#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::ios {

void TellovantFacebookAppLinkData::fetchDeferredAppLinkData(std::shared_ptr<CompletionHandler> handler) {
  if (!handler) throw sdk::internal::core::exception::NullPointerException(std::string("handler"));
  auto utility =
      hostkit::RuntimeClasses::classNamed<hostkit::AppLinkUtility>(hostkit::AppLinkUtility::FACEBOOK_CLASS_NAME);
  if (!utility) {
    handler->onDeferredAppLinkDataFetched(std::nullopt);
    return;
  }
  // Both pointers move into the task, so they stay alive if it runs after this method has
  // returned.
  runOnMainThread([utility = std::move(utility), handler = std::move(handler)] {
    auto answered = std::make_shared<std::atomic<bool>>(false);
    utility->fetchDeferredAppLink(
        [handler, answered](const std::optional<hostkit::Url>& url, const std::optional<hostkit::Error>& error) {
          // exchange returns the earlier value: the first answer gets false and goes on, a later
          // one gets true and stops, even when two arrive on different threads.
          if (answered->exchange(true)) return;  // the SDK answers once; a second answer is not handed on
          if (error) {
            TellovantLog::log<TellovantFacebookAppLinkData>(TellovantLogLevel::Error, "fetchDeferredAppLinkData",
                                                            "Failed to fetch Facebook App Link, error [%s]",
                                                            error->description);
            handler->onDeferredAppLinkDataFetched(std::nullopt);
          } else if (!url) {
            handler->onDeferredAppLinkDataFetched(std::nullopt);
          } else {
            TellovantLog::log<TellovantFacebookAppLinkData>(TellovantLogLevel::Debug, "fetchDeferredAppLinkData",
                                                            "Fetched Facebook App Link [%s]", url->absoluteString());
            handler->onDeferredAppLinkDataFetched(url->absoluteString());
          }
        });
  });
}

}  // namespace tellovant::ios
