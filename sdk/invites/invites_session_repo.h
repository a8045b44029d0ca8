// The SESSION-scope state of invites: the server's channel list with the app's default content,
// stored by the initialisation that made the session (null until then). The descriptor is replaced
// whole; readers on any thread see the old or the new one.
#pragma once

#include <memory>
#include <mutex>

#include "sdk/internal/core/repository/repository.h"
#include "sdk/invites/invite_channels_descriptor.h"

namespace tellovant::sdk::invites {

class InvitesSessionRepo : public internal::core::repository::Repository {
 public:
  InvitesSessionRepo() = default;
  InvitesSessionRepo(const InvitesSessionRepo&) = delete;
  InvitesSessionRepo& operator=(const InvitesSessionRepo&) = delete;

  internal::core::repository::RepositoryScope getScope() const override {
    return internal::core::repository::RepositoryScope::SESSION;
  }

  std::shared_ptr<InviteChannelsDescriptor> getInviteChannelsDescriptor() const;
  // Null raises IllegalArgumentException "Missing required parameter: inviteChannelsDescriptor" and
  // keeps the stored one.
  void setInviteChannelsDescriptor(std::shared_ptr<InviteChannelsDescriptor> descriptor);

 private:
  mutable std::mutex lock_;
  std::shared_ptr<InviteChannelsDescriptor> inviteChannelsDescriptor_;  // guarded by lock_
};

}  // namespace tellovant::sdk::invites
