// Where invite channel plugins present their screens: on the root view controller of the
// application's key window. Main thread only.
#pragma once

#include <memory>

#include "hostkit/view_controller.h"

namespace tellovant::ios {

class TellovantInviteChannelPluginPresenter {
 public:
  TellovantInviteChannelPluginPresenter() = delete;

  static std::shared_ptr<hostkit::ViewController> rootViewController();
  // Presents `controller` on the root view controller; false when it was refused because the root
  // already presents something.
  static bool presentViewController(const std::shared_ptr<hostkit::ViewController>& controller, bool animated);
  // Dismisses whatever the root view controller presents.
  static void dismissViewControllerAnimated(bool animated);
};

}  // namespace tellovant::ios
