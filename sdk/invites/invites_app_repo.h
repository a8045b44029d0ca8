// The APP-scope state of invites, which survives every re-initialisation: the registry of channel
// plugins, the host callbacks of sent invites whose completion waits for the app's next resume, and the
// current referral data. One lock guards them; nothing is called under it, so registrations, look-ups,
// sends and app opens may meet on any threads.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "sdk/internal/core/repository/repository.h"
#include "sdk/invites/invite_callback.h"
#include "sdk/invites/referral_data.h"
#include "sdk/invites/shared_invite_channel_plugin.h"

namespace tellovant::sdk::invites {

class InvitesAppRepo : public internal::core::repository::Repository {
 public:
  InvitesAppRepo() = default;
  InvitesAppRepo(const InvitesAppRepo&) = delete;
  InvitesAppRepo& operator=(const InvitesAppRepo&) = delete;

  internal::core::repository::RepositoryScope getScope() const override {
    return internal::core::repository::RepositoryScope::APP;
  }

  // The plugin registered under exactly this id, else the one under "generic", else null. An absent id
  // raises IllegalArgumentException "Missing required parameter: inviteChannelId".
  std::shared_ptr<SharedInviteChannelPlugin> getInviteChannelPlugin(const std::optional<std::string>& channelId) const;
  // Registers the plugin under the id as spelled, replacing an earlier one. An absent id or plugin
  // raises IllegalArgumentException "Missing required parameter: inviteChannelId" or "...:
  // sharedInviteChannelPlugin", in that order, and nothing changes.
  void putInviteChannelPlugin(const std::optional<std::string>& channelId,
                              std::shared_ptr<SharedInviteChannelPlugin> plugin);

  // Holds a sent invite's callback until the next resume; every held callback is answered then.
  void addPendingSuccessCallback(std::shared_ptr<InviteCallback> callback);
  // The waiting callbacks, in the order they were added.
  std::vector<std::shared_ptr<InviteCallback>> getPendingSuccessCallbacks() const;
  // Empties the waiting list and returns it, in the order the callbacks were added.
  std::vector<std::shared_ptr<InviteCallback>> takePendingSuccessCallbacks();

  // The referral data of the last app-open request or processed invite link; null when that found no
  // referral, or before any.
  std::shared_ptr<ReferralData> getReferralData() const;
  // Replaces the current referral data, with null too.
  void setReferralData(std::shared_ptr<ReferralData> referralData);

 private:
  mutable std::mutex lock_;
  std::unordered_map<std::string, std::shared_ptr<SharedInviteChannelPlugin>> inviteChannelPlugins_;  // guarded
  std::vector<std::shared_ptr<InviteCallback>> pendingSuccessCallbacks_;                               // guarded
  std::shared_ptr<ReferralData> referralData_;                                                         // guarded
};

}  // namespace tellovant::sdk::invites
