// The form of presentation in which a built-in invite channel plugin also reports extra analytics
// properties with its outcome (the share sheet reports the activity the user picked). A plugin offers
// it by implementing this interface besides TellovantInviteChannelPlugin; usesInternalPresentation
// tells whether it applies to the plugin's own class, so that a host's subclass of a built-in plugin
// that does not present this way itself gets the public form. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <tellovant/error.h>
#include <tellovant/invite_channel.h>
#include <tellovant/invite_package.h>

namespace tellovant::hostkit {
class ViewController;
}

namespace tellovant::ios {

class TellovantInternalInvitePresentation {
 public:
  // Extra analytics properties of an outcome; none adds nothing.
  using Properties = std::optional<std::map<std::string, std::string>>;
  using InternalSuccessBlock = std::function<void(const Properties& properties)>;
  using InternalCancelBlock = std::function<void(const Properties& properties)>;
  using InternalFailureBlock = std::function<void(const Error& error, const Properties& properties)>;

  virtual ~TellovantInternalInvitePresentation() = default;

  // Whether the object's most derived class is the one that presents this way.
  virtual bool usesInternalPresentation() const = 0;
  virtual void internalPresentPluginWithInviteChannel(const std::shared_ptr<TellovantInviteChannel>& channel,
                                                      const std::shared_ptr<TellovantInvitePackage>& package,
                                                      const std::shared_ptr<hostkit::ViewController>& viewController,
                                                      InternalSuccessBlock success, InternalCancelBlock cancel,
                                                      InternalFailureBlock failure) = 0;
};

}  // namespace tellovant::ios
