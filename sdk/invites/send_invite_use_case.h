// Sends an invite through a channel: uploads the host's media, merges the app's default content, the
// channel's own and the host's custom content, asks the server for an invite link, fills the
// placeholders and hands everything to the channel's plugin, whose one report reaches the host on the
// main thread: onComplete, onCancel or onError. For a channel shared outside the app (a browser-share
// plugin, or a channel whose plugin does not handle the app's lifecycle itself) the completion waits
// for the app's next resume (completePendingInvites). Make it with InjectorClass::create; a new one per
// send.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/internal/core/component/component_keys.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/async_use_case.h"
#include "sdk/invites/invite_callback.h"
#include "sdk/invites/invite_content_internal.h"
#include "sdk/invites/invites_app_repo.h"
#include "sdk/invites/invites_session_repo.h"
#include "sdk/invites/link_params.h"

namespace tellovant::sdk::invites {

class SendInviteUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  // Prepares on the caller's thread, then runs the send in the background and returns. `customContent`
  // and `linkParams` may be null; landing-page image bytes under "$image" are replaced in `linkParams`
  // by their uploaded URL. Raises IllegalArgumentException "Can not call execute with null channelId"
  // and "Channel with id '<id>' not found" (a channel the session's list lacks), NullPointerException
  // for a null callback or when the session holds no channel list; nothing is sent then.
  void execute(const std::optional<std::string>& channelId, std::shared_ptr<const InviteContentInternal> customContent,
               std::shared_ptr<LinkParams> linkParams, std::shared_ptr<InviteCallback> callback);

  // Whether the channel's plugin handles the app's lifecycle itself: true without a registered list.
  bool pluginHandlesLifecycle(std::string_view channelId) const;
  // Whether a plugin's successes always wait for the resume: true for a browser-share plugin.
  static bool waitForOnResumeOverride(const std::shared_ptr<SharedInviteChannelPlugin>& plugin);
  // The app became active: every success held back since the last resume is answered with onComplete,
  // in the order the sends succeeded, on the calling thread (the main thread).
  static void completePendingInvites(InvitesAppRepo& repo);

  static auto injection() {
    return internal::core::component::describe<SendInviteUseCase>()
        .extends<AsyncUseCase>()
        .inject(&SendInviteUseCase::invitesAppRepo_)
        .inject(&SendInviteUseCase::invitesSessionRepo_)
        .inject(&SendInviteUseCase::channelsHandlingLifecycle_,
                internal::core::component::Name(
                    std::string(internal::core::component::ComponentKeys::CHANNELS_IDS_HANDLING_LIFECYCLE)),
                internal::core::component::Optional());
  }

 private:
  std::shared_ptr<InvitesAppRepo> invitesAppRepo_;                     // injected
  std::shared_ptr<InvitesSessionRepo> invitesSessionRepo_;             // injected
  std::shared_ptr<std::vector<std::string>> channelsHandlingLifecycle_;  // injected when registered
};

}  // namespace tellovant::sdk::invites
