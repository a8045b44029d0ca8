// What the built-in invite channel plugins share: the blocks of one presentation, their own errors,
// the platform's errors as the host's error objects, and presenting a system screen (which fails the
// invite when another screen is already presented, so that no send waits for an answer that cannot
// come). Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <tellovant/error.h>
#include <tellovant/invite_channel_plugin.h>

#include "hostkit/error.h"
#include "hostkit/view_controller.h"

namespace tellovant::ios {

// The blocks one presentation answers through; each is called only when given.
struct PresentationBlocks {
  TellovantInviteChannelPlugin::SuccessBlock success;
  TellovantInviteChannelPlugin::CancelBlock cancel;
  TellovantInviteChannelPlugin::FailureBlock failure;

  void succeed() const {
    if (success) success();
  }
  void cancelled() const {
    if (cancel) cancel();
  }
  void fail(const Error& error) const {
    if (failure) failure(error);
  }
};

// An error of domain "Tellovant", code 0, with `description`.
Error tellovantError(const std::string& description);
// The platform's error as an error object with its domain, code and description; a missing one as the
// "Tellovant" error "Unknown error".
Error errorOf(const std::optional<hostkit::Error>& error);
// Presents `controller` animated through TellovantInviteChannelPluginPresenter; when that is refused,
// reports `failure` (when given) instead. Returns whether it was presented.
bool presentOrFail(const std::shared_ptr<hostkit::ViewController>& controller,
                   const TellovantInviteChannelPlugin::FailureBlock& failure);

}  // namespace tellovant::ios
