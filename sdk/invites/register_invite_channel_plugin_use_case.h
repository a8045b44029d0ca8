// Registers a channel plugin under a channel id: the id must be one of the built-in ids (letter case
// ignored), and the plugin is stored under the id as spelled. Synchronous, on the caller's thread.
// Make it with InjectorClass::create.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/use_case.h"
#include "sdk/invites/invite_channel_ids.h"
#include "sdk/invites/invites_app_repo.h"
#include "sdk/invites/shared_invite_channel_plugin.h"

namespace tellovant::sdk::invites {

class RegisterInviteChannelPluginUseCase : public internal::core::usecase::UseCase {
 public:
  // The ids a plugin may be registered under.
  static constexpr const auto& VALID_CHANNEL_IDS = InviteChannelIds::ALL;

  // Validates the id, then stores the plugin (see InvitesAppRepo::putInviteChannelPlugin).
  void execute(const std::optional<std::string>& channelId, std::shared_ptr<SharedInviteChannelPlugin> plugin);

  // Raises IllegalArgumentException "Channel ID should not be null" for an absent id, and "Channel ID
  // <id> is not valid. Check all valid Channel IDs." for an id that is none of VALID_CHANNEL_IDS
  // ignoring case.
  static void validateChannelId(const std::optional<std::string>& channelId);

  static auto injection() {
    return internal::core::component::describe<RegisterInviteChannelPluginUseCase>().inject(
        &RegisterInviteChannelPluginUseCase::invitesAppRepo_);
  }

 private:
  std::shared_ptr<InvitesAppRepo> invitesAppRepo_;  // injected
};

}  // namespace tellovant::sdk::invites
