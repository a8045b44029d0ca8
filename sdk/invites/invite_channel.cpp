/*
 * Holds a channel's wire values and defines the order of channel lists. The comparison is settled
 * by display order where that differs, and resolves the localised names only on a tie.
 */
#include "sdk/invites/invite_channel.h"

#include <utility>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/text_utils.h"

namespace tellovant::sdk::invites {

namespace {

using internal::core::exception::NullPointerException;

// Adds to getChannelName, which already raises for a null name object, the case of a name object
// that yields no text.
std::string requiredName(const InviteChannel& channel) {
  auto name = channel.getChannelName();
  if (!name) throw NullPointerException(std::string("The channel has no name in the current language"));
  return *std::move(name);
}

}  // namespace

InviteChannel::InviteChannel(std::optional<std::string> channelId, std::shared_ptr<const LocalizableText> name,
                             std::optional<std::string> iconImageUrl, bool enabled, int32_t displayOrder,
                             std::shared_ptr<const InviteProperties> properties,
                             std::shared_ptr<const InviteContentInternal> inviteContent)
    : channelId_(std::move(channelId)), name_(std::move(name)), iconImageUrl_(std::move(iconImageUrl)),
      enabled_(enabled), displayOrder_(displayOrder), properties_(std::move(properties)),
      inviteContent_(std::move(inviteContent)) {}

std::optional<std::string> InviteChannel::getChannelName() const {
  if (!name_) throw NullPointerException(std::string("The channel has no name"));
  return name_->getLocalisedString();
}

int InviteChannel::compareByDisplayOrder(const InviteChannel& a, const InviteChannel& b) {
  // Comparing instead of subtracting cannot overflow int32_t. Orders 1 and 3 give -1 and 3 and 1
  // give 1 without reading a name; 2 and 2 go on to the names.
  if (a.displayOrder_ != b.displayOrder_) return a.displayOrder_ < b.displayOrder_ ? -1 : 1;
  return internal::core::util::TextUtils::compareIgnoreCase(requiredName(a), requiredName(b));
}

}  // namespace tellovant::sdk::invites
