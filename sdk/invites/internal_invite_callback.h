// How a channel plugin reports the outcome of one invite: exactly one report, once, from any thread.
// The forms with properties add those entries to the invite's analytics event (after the library's
// own, so an entry with the same key replaces the library's value); absent properties add nothing.
// A plugin that fails with an error of its own kind reports it as an exception_ptr.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <unordered_map>

#include "sdk/invites/invite_callback.h"

namespace tellovant::sdk::invites {

class InternalInviteCallback : public InviteCallback {
 public:
  using Properties = std::unordered_map<std::string, std::string>;

  using InviteCallback::onCancel;
  using InviteCallback::onComplete;
  using InviteCallback::onError;

  virtual void onComplete(std::optional<Properties> properties) = 0;
  virtual void onCancel(std::optional<Properties> properties) = 0;
  virtual void onError(std::exception_ptr error, std::optional<Properties> properties) = 0;
};

}  // namespace tellovant::sdk::invites
