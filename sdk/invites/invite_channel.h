// An invite channel as the server describes it for the app: its id, display name per language, icon,
// whether the app enables it, its position in lists, its launch properties and its own invite content.
// Made only by the wire conversion (through AccessHelper::newInviteChannel). Immutable; safe to share.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sdk/invites/invite_content_internal.h"
#include "sdk/invites/invite_properties.h"
#include "sdk/invites/localizable_text.h"

namespace tellovant::sdk::invites {

class AccessHelper;
class InviteChannelAccessHelper;

class InviteChannel {
 public:
  // The order of channel lists: ascending display order, then the localised names compared ignoring
  // case. Compares a and b: negative, zero or positive. Reads the names only for equal display orders;
  // then an absent name (or one whose map is absent) raises NullPointerException.
  static int compareByDisplayOrder(const InviteChannel& a, const InviteChannel& b);
  // The same order as a strict "less" for sorting.
  struct DisplayOrderLess {
    bool operator()(const std::shared_ptr<InviteChannel>& a, const std::shared_ptr<InviteChannel>& b) const {
      return compareByDisplayOrder(*a, *b) < 0;
    }
  };
  static constexpr DisplayOrderLess INVITE_CHANNELS_COMPARATOR_BASED_ON_DISPLAY_ORDER{};

  const std::optional<std::string>& getChannelId() const { return channelId_; }
  // Deprecated: the name itself.
  const std::shared_ptr<const LocalizableText>& getName() const { return name_; }
  // The name in the current language; raises NullPointerException when the name or its map is absent.
  std::optional<std::string> getChannelName() const;
  const std::optional<std::string>& getIconImageUrl() const { return iconImageUrl_; }
  bool isEnabled() const { return enabled_; }
  int32_t getDisplayOrder() const { return displayOrder_; }

 private:
  friend class AccessHelper;
  friend class InviteChannelAccessHelper;

  InviteChannel(std::optional<std::string> channelId, std::shared_ptr<const LocalizableText> name,
                std::optional<std::string> iconImageUrl, bool enabled, int32_t displayOrder,
                std::shared_ptr<const InviteProperties> properties,
                std::shared_ptr<const InviteContentInternal> inviteContent);

  const std::optional<std::string> channelId_;
  const std::shared_ptr<const LocalizableText> name_;
  const std::optional<std::string> iconImageUrl_;
  const bool enabled_;
  const int32_t displayOrder_;
  const std::shared_ptr<const InviteProperties> properties_;
  const std::shared_ptr<const InviteContentInternal> inviteContent_;
};

}  // namespace tellovant::sdk::invites
