// The stand-in for the platform's social composer: a post to a social service with an initial text
// and images, presented by the app; the user then posts or cancels, after which the composer dismisses
// itself and calls its completion handler. Which services have an account on the device is scripted
// (none by default), and so is the user (userFinishes). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/image.h"
#include "hostkit/view_controller.h"

namespace tellovant::hostkit {

enum class ComposeViewControllerResult { Cancelled, Done };

class ComposeViewController final : public ViewController {
 public:
  static constexpr std::string_view SERVICE_TYPE_TWITTER = "com.apple.social.twitter";

  // Whether the device has an account for the service; scripted.
  static bool isAvailableForServiceType(std::string_view serviceType);
  static void setAvailableServiceTypes(std::set<std::string, std::less<>> serviceTypes);

  // A composer for the service.
  explicit ComposeViewController(std::string serviceType) : serviceType_(std::move(serviceType)) {}

  const std::string& serviceType() const { return serviceType_; }
  bool setInitialText(std::string text) {
    initialText_ = std::move(text);
    return true;
  }
  bool addImage(std::shared_ptr<const Image> image) {
    if (!image) return false;
    images_.push_back(std::move(image));
    return true;
  }
  void setCompletionHandler(std::function<void(ComposeViewControllerResult)> handler) { handler_ = std::move(handler); }

  const std::optional<std::string>& initialText() const { return initialText_; }
  const std::vector<std::shared_ptr<const Image>>& images() const { return images_; }

  // Scripting: the user posts (Done) or cancels; the composer dismisses itself, then the completion
  // handler hears it.
  void userFinishes(ComposeViewControllerResult result);

 private:
  const std::string serviceType_;
  std::optional<std::string> initialText_;
  std::vector<std::shared_ptr<const Image>> images_;
  std::function<void(ComposeViewControllerResult)> handler_;
};

}  // namespace tellovant::hostkit
