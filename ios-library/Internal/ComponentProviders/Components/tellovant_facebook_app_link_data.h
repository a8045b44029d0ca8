// The platform's FacebookAppLinkData: the deferred app link that the Facebook SDK keeps for the app,
// when the app embeds that SDK. The library does not link it: it looks the SDK's app link utility up by
// class name at run time (hostkit::RuntimeClasses) and, without it, answers none at once. The SDK is
// always called on the main thread, and its answer is handed on once, on the thread the SDK answers
// on. Stateless; thread-safe.
#pragma once

#include <memory>

#include "sdk/invites/facebook_app_link_data.h"

namespace tellovant::ios {

class TellovantFacebookAppLinkData final : public sdk::invites::FacebookAppLinkData {
 public:
  // Calls `handler` (not null) exactly once: with none before returning when the app has no Facebook
  // SDK; else with the link's absolute text, or none after an error (logged) or without a link.
  void fetchDeferredAppLinkData(std::shared_ptr<CompletionHandler> handler) override;
};

}  // namespace tellovant::ios
