/*
 * Builds the error objects the plugins report and presents their screens, turning a refused
 * presentation into an error from the same helper.
 */
#include "ios-library/Invites/Plugins/tellovant_invite_plugin_support.h"

#include "ios-library/Invites/Plugins/tellovant_invite_channel_plugin_presenter.h"

namespace tellovant::ios {

Error tellovantError(const std::string& description) {
  return Error(std::string(Error::kTellovantDomain), 0,
               Error::UserInfo{{std::string(Error::kLocalizedDescriptionKey), description}});
}

Error errorOf(const std::optional<hostkit::Error>& error) {
  if (!error) return tellovantError("Unknown error");
  return Error(error->domain, error->code,
               Error::UserInfo{{std::string(Error::kLocalizedDescriptionKey), error->description}});
}

bool presentOrFail(const std::shared_ptr<hostkit::ViewController>& controller,
                   const TellovantInviteChannelPlugin::FailureBlock& failure) {
  if (TellovantInviteChannelPluginPresenter::presentViewController(controller, true)) return true;
  // A refused screen never appears, so its delegate will not be called and this is the invite's
  // only answer.
  if (failure) failure(tellovantError("Another screen is already presented"));
  return false;
}

}  // namespace tellovant::ios
