// The stand-in for the app link utility of a social network's SDK, which an app may embed: it knows the
// deferred app link, the link the user followed before installing the app. A library that does not
// link that SDK finds it at run time under the class name FACEBOOK_CLASS_NAME (RuntimeClasses), and
// finds nothing when the app does not embed it, which is the default. ScriptedAppLinkUtility plays
// the SDK for tests and the sample app.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "hostkit/error.h"
#include "hostkit/main_queue.h"
#include "hostkit/url.h"

namespace tellovant::hostkit {

class AppLinkUtility {
 public:
  static constexpr std::string_view FACEBOOK_CLASS_NAME = "FBSDKAppLinkUtility";

  // Receives the deferred link, or none, or the error of the look-up.
  using Completion = std::function<void(const std::optional<Url>& url, const std::optional<Error>& error)>;

  virtual ~AppLinkUtility() = default;
  // Looks the deferred link up and answers `completion` once, later.
  virtual void fetchDeferredAppLink(Completion completion) = 0;
};

// Answers every look-up with the scripted link or error, on the main queue. Thread-safe when the
// answer is set before the look-ups.
class ScriptedAppLinkUtility final : public AppLinkUtility {
 public:
  ScriptedAppLinkUtility(std::optional<Url> link, std::optional<Error> error)
      : link_(std::move(link)), error_(std::move(error)) {}

  void fetchDeferredAppLink(Completion completion) override {
    ++fetches_;
    MainQueue::main().post([link = link_, error = error_, completion = std::move(completion)] {
      if (completion) completion(link, error);
    });
  }
  // How many look-ups were made.
  int fetches() const { return fetches_.load(); }

 private:
  const std::optional<Url> link_;
  const std::optional<Error> error_;
  std::atomic<int> fetches_{0};
};

}  // namespace tellovant::hostkit
