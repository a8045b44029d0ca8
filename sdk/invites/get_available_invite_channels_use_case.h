// Lists the invite channels the user can use on this device now: the session's channels that the app
// enables and whose plugin (the channel's own, else "generic") says are available, in display order.
// Synchronous, on the caller's thread; every call asks the plugins anew. Make it with
// InjectorClass::create.
#pragma once

#include <memory>
#include <vector>

#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/use_case.h"
#include "sdk/invites/invite_channel.h"
#include "sdk/invites/invites_app_repo.h"
#include "sdk/invites/invites_session_repo.h"

namespace tellovant::sdk::invites {

class GetAvailableInviteChannelsUseCase : public internal::core::usecase::UseCase {
 public:
  using Channels = std::vector<std::shared_ptr<InviteChannel>>;

  // A new list of the available channels sorted by display order, then by name ignoring case (stable:
  // the server's order otherwise). The channels are the session's own objects. Raises
  // NullPointerException when the session holds no channel list.
  Channels execute();

  // The enabled channels whose plugin is available, in input order; a disabled channel asks no plugin,
  // and a channel without any plugin is left out.
  static Channels findAvailableInviteChannels(const Channels& channels, const InvitesAppRepo& repo);

  static auto injection() {
    return internal::core::component::describe<GetAvailableInviteChannelsUseCase>()
        .inject(&GetAvailableInviteChannelsUseCase::invitesAppRepo_)
        .inject(&GetAvailableInviteChannelsUseCase::invitesSessionRepo_);
  }

 private:
  std::shared_ptr<InvitesAppRepo> invitesAppRepo_;          // injected
  std::shared_ptr<InvitesSessionRepo> invitesSessionRepo_;  // injected
};

}  // namespace tellovant::sdk::invites
