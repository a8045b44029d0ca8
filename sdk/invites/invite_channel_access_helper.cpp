/*
 * Reads a channel's private fields as its friend and returns them as shared pointers, so the
 * result may outlive the channel; it is null when the channel was built without that part.
 */
#include "sdk/invites/invite_channel_access_helper.h"

#include <string>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::invites {

namespace {

// The reference does not keep the channel alive; the caller's shared pointer must.
const InviteChannel& required(const std::shared_ptr<const InviteChannel>& channel) {
  if (!channel) throw internal::core::exception::NullPointerException(std::string("channel can not be null"));
  return *channel;
}

}  // namespace

std::shared_ptr<const InviteProperties> InviteChannelAccessHelper::getInviteProperties(
    const std::shared_ptr<const InviteChannel>& channel) {
  return required(channel).properties_;
}

std::shared_ptr<const InviteContentInternal> InviteChannelAccessHelper::getInviteContent(
    const std::shared_ptr<const InviteChannel>& channel) {
  return required(channel).inviteContent_;
}

}  // namespace tellovant::sdk::invites
