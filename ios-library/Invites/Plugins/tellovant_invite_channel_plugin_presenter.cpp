/*
 * Presents and dismisses plugin screens on the key window's root view controller. That controller
 * is looked up anew on each call, so a dismissal goes to whichever is root then, not to a
 * remembered presenter.
 */
#include "ios-library/Invites/Plugins/tellovant_invite_channel_plugin_presenter.h"

#include "hostkit/window.h"

namespace tellovant::ios {

std::shared_ptr<hostkit::ViewController> TellovantInviteChannelPluginPresenter::rootViewController() {
  return hostkit::Window::keyWindow().rootViewController();
}

bool TellovantInviteChannelPluginPresenter::presentViewController(
    const std::shared_ptr<hostkit::ViewController>& controller, bool animated) {
  return rootViewController()->presentViewController(controller, animated, nullptr);
}

void TellovantInviteChannelPluginPresenter::dismissViewControllerAnimated(bool animated) {
  rootViewController()->dismissViewControllerAnimated(animated, nullptr);
}

}  // namespace tellovant::ios
