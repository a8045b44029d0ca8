// The send's last step: hands the merged content, with its subject and text filled and in the current
// language, to the channel's plugin, and turns the plugin's one report into an analytics event
// ("invite_sent", "invite_canceled" or "invite_failed") and the stream's outcome (one item,
// CancelledInviteException, or the plugin's error). Only the first report counts: a second one, or
// one after the send ended otherwise, is logged and dropped. Reports are handled on the plugin's
// thread under no lock. Make it with InjectorClass::create.
#pragma once

#include <memory>
#include <utility>

#include "sdk/internal/analytics/analytics_event_tracker.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/internal/functional/reactive/observable.h"
#include "sdk/invites/invite_channel.h"
#include "sdk/invites/invite_composite_data.h"
#include "sdk/invites/invites_app_repo.h"
#include "sdk/usermanagement/user_management_user_repo.h"

namespace tellovant::sdk::invites {

class InvokeInviteChannelPluginFunc
    : public internal::functional::Func1<std::shared_ptr<InviteCompositeData>,
                                         internal::functional::reactive::Observable<internal::functional::Void>> {
 public:
  explicit InvokeInviteChannelPluginFunc(std::shared_ptr<InviteChannel> inviteChannel)
      : inviteChannel_(std::move(inviteChannel)) {}

  // Without a plugin (neither the channel's nor "generic"), or when the plugin says the channel is not
  // available: a stream failing with TellovantException 204 "Invite channel [<id>] is not available.".
  // Otherwise a stream that calls the plugin when subscribed, on the subscribing thread.
  internal::functional::reactive::Observable<internal::functional::Void> call(
      std::shared_ptr<InviteCompositeData> data) override;

  static auto injection() {
    return internal::core::component::describe<InvokeInviteChannelPluginFunc>()
        .inject(&InvokeInviteChannelPluginFunc::userManagementUserRepo_)
        .inject(&InvokeInviteChannelPluginFunc::invitesAppRepo_)
        .inject(&InvokeInviteChannelPluginFunc::analyticsEventTracker_);
  }

 private:
  const std::shared_ptr<InviteChannel> inviteChannel_;
  std::shared_ptr<usermanagement::UserManagementUserRepo> userManagementUserRepo_;  // injected
  std::shared_ptr<InvitesAppRepo> invitesAppRepo_;                                  // injected
  std::shared_ptr<internal::analytics::AnalyticsEventTracker> analyticsEventTracker_;  // injected
};

}  // namespace tellovant::sdk::invites
