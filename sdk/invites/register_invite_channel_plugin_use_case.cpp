/*
 * Checks a channel id against the allowed ids, then hands the plugin to the repository.
 */
#include "sdk/invites/register_invite_channel_plugin_use_case.h"

#include <utility>

#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/text_utils.h"

namespace tellovant::sdk::invites {

using internal::core::exception::IllegalArgumentException;

void RegisterInviteChannelPluginUseCase::execute(const std::optional<std::string>& channelId,
                                                 std::shared_ptr<SharedInviteChannelPlugin> plugin) {
  // Runs first, so that a rejected id throws before the repository is touched. The plugin itself
  // is passed on unchecked.
  validateChannelId(channelId);
  internal::core::component::requireInjected(invitesAppRepo_, "invitesAppRepo")
      .putInviteChannelPlugin(channelId, std::move(plugin));
}

void RegisterInviteChannelPluginUseCase::validateChannelId(const std::optional<std::string>& channelId) {
  // Has to precede the loop and the last message, which both dereference the id.
  if (!channelId) throw IllegalArgumentException(std::string("Channel ID should not be null"));
  for (const auto valid : VALID_CHANNEL_IDS) {
    // One match is enough; falling out of the loop means that no allowed id matched.
    if (internal::core::util::TextUtils::equalsIgnoreAsciiCase(*channelId, valid)) return;
  }
  throw IllegalArgumentException("Channel ID " + *channelId + " is not valid. Check all valid Channel IDs.");
}

}  // namespace tellovant::sdk::invites
