// The one object behind the public classes Tellovant and TellovantUser: each operation checks the host's
// arguments (checkNotNil, in a fixed order), converts public objects into the core's, calls one
// operation of the core facade and hands it a callback adapter that brings the result back to the
// host's blocks on the main thread. Operations run inside the execution policy, so a failed check, of
// the bridge or of the facade, reaches the host as an Error: in the failure block (operations with
// blocks), as false (operations that answer whether the call was accepted) or as the default (getters).
// The app-activity operations and reset run without the policy.
//
// One bridge at a time (TellovantInternalHolder). It keeps no state beyond its two collaborators;
// operations may be called from any thread and hold no lock of the bridge. Operations are virtual so
// that the entry classes can be checked against a recording bridge.
#pragma once

#include <tellovant/activities_query.h>
#include <tellovant/activity_post.h>
#include <tellovant/activity_post_content.h>
#include <tellovant/auth_identity.h>
#include <tellovant/invite_channel.h>
#include <tellovant/invite_channel_plugin.h>
#include <tellovant/invite_content.h>
#include <tellovant/notification.h>
#include <tellovant/notification_content.h>
#include <tellovant/notifications_query.h>
#include <tellovant/public_user.h>
#include <tellovant/purchase_data.h>
#include <tellovant/referral_data.h>
#include <tellovant/referred_user.h>
#include <tellovant/types.h>
#include <tellovant/user_reference.h>
#include <tellovant/user_update.h>
#include <tellovant/users_query.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ios-library/Internal/ExecutionPolicy/tellovant_execution_policy.h"

namespace tellovant::sdk {
class TellovantShared;
}

namespace tellovant::ios {

class TellovantInternal {
 public:
  using Text = std::optional<std::string>;
  using Ids = std::optional<TellovantIds>;
  template <class T>
  using Result = TellovantResultBlock<T>;
  template <class T>
  using List = std::vector<std::shared_ptr<T>>;
  using Failure = TellovantErrorBlock;

  // The bridge of the components registered now: debug mode first, then the injected collaborators.
  static std::shared_ptr<TellovantInternal> create();
  // A bridge of the given collaborators.
  TellovantInternal(std::shared_ptr<sdk::TellovantShared> sharedTellovant,
                    std::shared_ptr<TellovantExecutionPolicy> executionPolicy);
  virtual ~TellovantInternal();
  TellovantInternal(const TellovantInternal&) = delete;
  TellovantInternal& operator=(const TellovantInternal&) = delete;

  static TellovantDependencies<TellovantInternal> tellovant_dependencies();

  const std::shared_ptr<sdk::TellovantShared>& sharedTellovant() const { return sharedTellovant_; }
  const std::shared_ptr<TellovantExecutionPolicy>& executionPolicy() const { return executionPolicy_; }

  // --- The library as a whole --------------------------------------------------------------------------
  virtual void initWithAppId(Text appId);
  virtual void whenInitialized(TellovantBlock action);
  virtual bool isInitialized();
  virtual bool setGlobalErrorHandler(TellovantErrorBlock handler);
  virtual bool removeGlobalErrorHandler();
  virtual bool setLanguage(Text languageCode);
  virtual std::string language();
  // Without the policy: what the facade raises reaches the caller.
  virtual void reset();
  virtual void trackApplicationDidBecomeActive();
  virtual void applicationDidBecomeInactive();
  // Queued on the main queue, also from the main thread.
  virtual void handleOnStartUnityEvent();
  // The success block runs as soon as the facade took the purchase.
  virtual void trackPurchaseData(std::shared_ptr<TellovantPurchaseData> purchaseData, TellovantBlock success,
                                 Failure failure);

  // --- The current user --------------------------------------------------------------------------------
  virtual bool setOnUserChangedHandler(TellovantBlock handler);
  virtual bool removeOnUserChangedHandler();
  virtual Text userId();
  virtual Text displayName();
  virtual Text avatarUrl();
  virtual bool isAnonymous();
  virtual TellovantDictionary authIdentities();
  virtual bool hasPublicPropertyForKey(Text key);
  virtual bool hasPrivatePropertyForKey(Text key);
  virtual Text publicPropertyValueForKey(Text key);
  virtual Text privatePropertyValueForKey(Text key);
  virtual TellovantDictionary allPublicProperties();
  virtual TellovantDictionary allPrivateProperties();
  virtual void updateDetails(std::shared_ptr<TellovantUserUpdate> update, TellovantBlock success, Failure failure);
  // The single-value changes make an update of that one change and run updateDetails with it.
  virtual void setPublicPropertyValue(Text value, Text key, TellovantBlock success, Failure failure);
  virtual void setPrivatePropertyValue(Text value, Text key, TellovantBlock success, Failure failure);
  virtual void removePublicPropertyForKey(Text key, TellovantBlock success, Failure failure);
  virtual void removePrivatePropertyForKey(Text key, TellovantBlock success, Failure failure);
  virtual void setDisplayName(Text displayName, TellovantBlock success, Failure failure);
  virtual void setAvatarUrl(Text avatarUrl, TellovantBlock success, Failure failure);
  virtual void setAvatar(std::shared_ptr<const Image> avatar, TellovantBlock success, Failure failure);
  virtual void addAuthIdentity(std::shared_ptr<TellovantAuthIdentity> identity, TellovantBlock success,
                               Result<std::shared_ptr<TellovantConflictUser>> conflict, Failure failure);
  virtual void removeAuthIdentityWithProviderId(Text providerId, TellovantBlock success, Failure failure);
  virtual void switchUserToIdentity(std::shared_ptr<TellovantAuthIdentity> identity, TellovantBlock success,
                                    Failure failure);
  virtual void resetUserWithSuccess(TellovantBlock success, Failure failure);

  // --- Friends and other users -------------------------------------------------------------------------
  virtual void addFriend(Text userId, Result<int32_t> success, Failure failure);
  virtual void addFriendsWithIds(Ids providerUserIds, Text providerId, Result<int32_t> success, Failure failure);
  virtual void removeFriend(Text userId, Result<int32_t> success, Failure failure);
  virtual void removeFriendsWithIds(Ids providerUserIds, Text providerId, Result<int32_t> success, Failure failure);
  virtual void setFriendsWithIds(Ids userIds, TellovantBlock success, Failure failure);
  virtual void setFriendsWithIds(Ids providerUserIds, Text providerId, TellovantBlock success, Failure failure);
  virtual void isFriend(Text userId, Result<bool> success, Failure failure);
  virtual void friendsCountWithSuccess(Result<int32_t> success, Failure failure);
  virtual void friendsWithOffset(int32_t offset, int32_t limit, Result<List<TellovantPublicUser>> success,
                                 Failure failure);
  virtual void suggestedFriendsWithOffset(int32_t offset, int32_t limit, Result<List<TellovantSuggestedFriend>> success,
                                          Failure failure);
  virtual void friendsReferencesWithSuccess(Result<List<TellovantUserReference>> success, Failure failure);
  virtual void userWithId(Text userId, Result<std::shared_ptr<TellovantPublicUser>> success, Failure failure);
  virtual void userWithId(Text providerUserId, Text providerId, Result<std::shared_ptr<TellovantPublicUser>> success,
                          Failure failure);
  virtual void usersWithIds(Ids providerUserIds, Text providerId,
                            Result<std::map<std::string, std::shared_ptr<TellovantPublicUser>>> success,
                            Failure failure);
  // The failure block comes before the success block.
  virtual void findUsers(std::shared_ptr<TellovantUsersQuery> query, Failure failure,
                         Result<List<TellovantUserReference>> success);

  // --- Invites and referrals ---------------------------------------------------------------------------
  virtual bool isInviteChannelAvailable(Text channelId);
  virtual List<TellovantInviteChannel> inviteChannels();
  virtual bool registerInviteChannelPlugin(std::shared_ptr<TellovantInviteChannelPlugin> plugin, Text channelId);
  virtual void sendInviteWithChannelId(Text channelId, std::shared_ptr<TellovantInviteContent> inviteContent,
                                       std::optional<TellovantLinkParams> linkParams, TellovantBlock success,
                                       TellovantBlock cancel, Failure failure);
  virtual void createInviteLinkWithParams(std::optional<TellovantLinkParams> linkParams, Result<Text> success,
                                          Failure failure);
  // The success block gets null when the app was not opened through an invite.
  virtual void referralDataWithSuccess(Result<std::shared_ptr<TellovantReferralData>> success, Failure failure);
  virtual void referredUsersWithSuccess(Result<List<TellovantReferredUser>> success, Failure failure);

  // --- Activity feeds ----------------------------------------------------------------------------------
  virtual void stickyActivitiesForFeed(Text feedName, Result<List<TellovantActivityPost>> success, Failure failure);
  virtual void activitiesWithQuery(std::shared_ptr<TellovantActivitiesQuery> query,
                                   Result<List<TellovantActivityPost>> success, Failure failure);
  virtual void activityWithId(Text activityId, Result<std::shared_ptr<TellovantActivityPost>> success,
                              Failure failure);
  virtual void postActivity(std::shared_ptr<TellovantActivityPostContent> content, Text feedName,
                            Result<std::shared_ptr<TellovantActivityPost>> success, Failure failure);
  virtual void postComment(std::shared_ptr<TellovantActivityPostContent> content, Text activityId,
                           Result<std::shared_ptr<TellovantActivityPost>> success, Failure failure);
  virtual void likeActivityWithId(Text activityId, bool isLiked, Result<std::shared_ptr<TellovantActivityPost>> success,
                                  Failure failure);
  virtual void activityLikers(Text activityId, int32_t offset, int32_t limit, Result<List<TellovantPublicUser>> success,
                              Failure failure);
  // `reason`: one of the TellovantReportingReason values.
  virtual void reportActivity(Text activityId, int64_t reason, TellovantBlock success, Failure failure);
  virtual void deleteActivity(Text activityId, TellovantBlock success, Failure failure);
  virtual void findTags(std::shared_ptr<TellovantTagsQuery> query, Result<std::vector<std::string>> success,
                        Failure failure);

  // --- Notifications and push --------------------------------------------------------------------------
  virtual void setNotificationHandler(TellovantNotificationHandler handler);
  virtual void registerForPushNotifications();
  virtual void registerOnPushServerWithToken(Text token, TellovantBlock success, Failure failure);
  virtual void setPushNotificationsEnabled(bool enabled, TellovantBlock success, Failure failure);
  virtual void isPushNotificationsEnabledWithSuccess(Result<bool> success, Failure failure);
  virtual void notificationsWithQuery(std::shared_ptr<TellovantNotificationsQuery> query,
                                      Result<List<TellovantNotification>> success, Failure failure);
  virtual void notificationsCountWithQuery(std::shared_ptr<TellovantNotificationsCountQuery> query,
                                           Result<int32_t> success, Failure failure);
  virtual void setNotificationsRead(Ids notificationIds, bool read, TellovantBlock success, Failure failure);
  virtual void sendNotification(Ids userIds, std::shared_ptr<TellovantNotificationContent> content,
                                Result<std::shared_ptr<TellovantNotificationsSummary>> success, Failure failure);

 protected:
  // For recording bridges of tests: no collaborators.
  TellovantInternal() = default;

 private:
  // The checks of an operation's two blocks, success first.
  template <class Success>
  static void checkBlocks(const Success& success, const Failure& failure) {
    checkNotNil(success, "Success callback");
    checkNotNil(failure, "Failure callback");
  }
  // The facade; raises the core's NullPointerException when the components gave none.
  sdk::TellovantShared& shared() const;

  std::shared_ptr<sdk::TellovantShared> sharedTellovant_;      // injected
  std::shared_ptr<TellovantExecutionPolicy> executionPolicy_;  // injected
};

}  // namespace tellovant::ios
