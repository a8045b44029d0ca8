/*
 * Keeps the invite state shared across the app: plugins by channel id, pending success callbacks
 * and the current referral data. The methods here hold one lock around each access and return
 * shared pointers or whole lists, so callers use the results without the lock.
 */
#include "sdk/invites/invites_app_repo.h"

#include <utility>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/invites/invite_channel_ids.h"

namespace tellovant::sdk::invites {

namespace {

using internal::core::exception::IllegalArgumentException;

// The result refers into the caller's optional, so it must not be kept beyond the call.
const std::string& requiredId(const std::optional<std::string>& channelId) {
  if (!channelId) throw IllegalArgumentException(std::string("Missing required parameter: inviteChannelId"));
  return *channelId;
}

}  // namespace

std::shared_ptr<SharedInviteChannelPlugin> InvitesAppRepo::getInviteChannelPlugin(
    const std::optional<std::string>& channelId) const {
  const auto& id = requiredId(channelId);
  std::lock_guard guard(lock_);
  auto found = inviteChannelPlugins_.find(id);
  // With plugins for "sms" and "generic" only, "sms" gets its own and "kik" gets the generic one.
  // Null comes back only when neither the id nor "generic" is registered.
  if (found == inviteChannelPlugins_.end()) found = inviteChannelPlugins_.find(std::string(InviteChannelIds::GENERIC));
  return found == inviteChannelPlugins_.end() ? nullptr : found->second;
}

void InvitesAppRepo::putInviteChannelPlugin(const std::optional<std::string>& channelId,
                                            std::shared_ptr<SharedInviteChannelPlugin> plugin) {
  const auto& id = requiredId(channelId);
  if (!plugin) throw IllegalArgumentException(std::string("Missing required parameter: sharedInviteChannelPlugin"));
  std::lock_guard guard(lock_);
  // Replaces a plugin already stored under this id; emplace would keep the old one.
  inviteChannelPlugins_.insert_or_assign(id, std::move(plugin));
}

void InvitesAppRepo::addPendingSuccessCallback(std::shared_ptr<InviteCallback> callback) {
  if (!callback) return;
  std::lock_guard guard(lock_);
  pendingSuccessCallbacks_.push_back(std::move(callback));
}

std::vector<std::shared_ptr<InviteCallback>> InvitesAppRepo::getPendingSuccessCallbacks() const {
  std::lock_guard guard(lock_);
  // The copy is made under the lock, so the caller can walk it while other threads add callbacks.
  // The stored list stays as it is.
  return pendingSuccessCallbacks_;
}

std::vector<std::shared_ptr<InviteCallback>> InvitesAppRepo::takePendingSuccessCallbacks() {
  std::vector<std::shared_ptr<InviteCallback>> taken;
  std::lock_guard guard(lock_);
  // Swapping with an empty list reads and clears in one locked step. A callback added concurrently
  // lands in this batch or stays for the next, so none is lost or taken twice.
  taken.swap(pendingSuccessCallbacks_);
  return taken;
}

std::shared_ptr<ReferralData> InvitesAppRepo::getReferralData() const {
  std::lock_guard guard(lock_);
  return referralData_;
}

void InvitesAppRepo::setReferralData(std::shared_ptr<ReferralData> referralData) {
  std::lock_guard guard(lock_);
  referralData_ = std::move(referralData);
}

}  // namespace tellovant::sdk::invites
