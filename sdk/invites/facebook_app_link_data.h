// The deferred app link of the Facebook SDK: the link that led to this install, when the app embeds
// that SDK. Implemented by the platform layer; the start-up asks for it once, at the first open of a new
// install. Implementations are safe to call from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace tellovant::sdk::invites {

class FacebookAppLinkData {
 public:
  // Receives the outcome of one fetchDeferredAppLinkData.
  class CompletionHandler {
   public:
    virtual ~CompletionHandler() = default;
    // The link's text, or none (no link, an error, or no Facebook SDK in the app).
    virtual void onDeferredAppLinkDataFetched(std::optional<std::string> link) = 0;
  };

  virtual ~FacebookAppLinkData() = default;

  // Calls the handler exactly once, at once on the calling thread when there is no Facebook SDK,
  // otherwise later on the thread on which that SDK answers.
  virtual void fetchDeferredAppLinkData(std::shared_ptr<CompletionHandler> handler) = 0;
};

}  // namespace tellovant::sdk::invites
