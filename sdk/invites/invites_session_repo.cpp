/*
 * Keeps one shared descriptor behind a mutex, handing each reader its own reference, so a
 * descriptor already fetched stays alive after a later set replaces it.
 */
#include "sdk/invites/invites_session_repo.h"

#include <string>
#include <utility>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::invites {

std::shared_ptr<InviteChannelsDescriptor> InvitesSessionRepo::getInviteChannelsDescriptor() const {
  std::lock_guard guard(lock_);
  return inviteChannelsDescriptor_;
}

void InvitesSessionRepo::setInviteChannelsDescriptor(std::shared_ptr<InviteChannelsDescriptor> descriptor) {
  // Checked before the lock is taken, so a refused null never touches the stored descriptor.
  if (!descriptor) {
    throw internal::core::exception::IllegalArgumentException(
        std::string("Missing required parameter: inviteChannelsDescriptor"));
  }
  std::lock_guard guard(lock_);
  inviteChannelsDescriptor_ = std::move(descriptor);
}

}  // namespace tellovant::sdk::invites
