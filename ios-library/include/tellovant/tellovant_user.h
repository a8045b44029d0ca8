// TellovantUser: the current user, as class methods: its handler of changes, profile and properties,
// identities, friends, notification inbox and push switch.
//
// Every method may be called from any thread and returns at once. Blocks are called on the main thread,
// outside the library's locks, at most once per outcome; an empty block is skipped. A failure, a missing
// argument included, never raises: it reaches the call's failure block as an Error (and the global error
// handler); getters answer their default (none, false, empty; isAnonymous true) before initialisation.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tellovant/auth_identity.h>
#include <tellovant/image.h>
#include <tellovant/notification.h>
#include <tellovant/notification_content.h>
#include <tellovant/notifications_query.h>
#include <tellovant/public_user.h>
#include <tellovant/types.h>
#include <tellovant/user_reference.h>
#include <tellovant/user_update.h>

namespace tellovant {

class TellovantUser {
 public:
  using Text = std::optional<std::string>;
  using Ids = std::optional<TellovantIds>;

  TellovantUser() = delete;

  // The handler called on the main thread after the current user changed (initialisation, switch, reset).
  static bool setOnUserChangedHandler(TellovantBlock handler);
  static bool removeOnUserChangedHandler();

  // Profile and properties.
  static void updateDetails(std::shared_ptr<TellovantUserUpdate> update, TellovantBlock success,
                            TellovantErrorBlock failure);
  static void setPublicPropertyValue(Text value, Text key, TellovantBlock success, TellovantErrorBlock failure);
  static void setPrivatePropertyValue(Text value, Text key, TellovantBlock success, TellovantErrorBlock failure);
  static void removePublicPropertyForKey(Text key, TellovantBlock success, TellovantErrorBlock failure);
  static void removePrivatePropertyForKey(Text key, TellovantBlock success, TellovantErrorBlock failure);
  static bool hasPublicPropertyForKey(Text key);
  static bool hasPrivatePropertyForKey(Text key);
  static Text publicPropertyValueForKey(Text key);
  static Text privatePropertyValueForKey(Text key);
  static TellovantDictionary allPublicProperties();
  static TellovantDictionary allPrivateProperties();
  static Text userId();
  static Text displayName();
  static void setDisplayName(Text displayName, TellovantBlock success, TellovantErrorBlock failure);
  static Text avatarUrl();
  static void setAvatarUrl(Text avatarUrl, TellovantBlock success, TellovantErrorBlock failure);
  // Uploads the image, then makes it the avatar.
  static void setAvatar(std::shared_ptr<const Image> avatar, TellovantBlock success, TellovantErrorBlock failure);
  // Whether the user has no identity at any provider.
  static bool isAnonymous();

  // Identities. When another user owns the identity, `conflict` gets that user instead of `failure`.
  static void addAuthIdentity(std::shared_ptr<TellovantAuthIdentity> identity, TellovantBlock success,
                              TellovantResultBlock<std::shared_ptr<TellovantConflictUser>> conflict,
                              TellovantErrorBlock failure);
  static void removeAuthIdentityWithProviderId(Text providerId, TellovantBlock success, TellovantErrorBlock failure);
  // Signs in as the user of that identity.
  static void switchUserToIdentity(std::shared_ptr<TellovantAuthIdentity> identity, TellovantBlock success,
                                   TellovantErrorBlock failure);
  // Provider id to the user's id there.
  static TellovantDictionary authIdentities();
  // Continues with a new anonymous user.
  static void resetWithSuccess(TellovantBlock success, TellovantErrorBlock failure);

  // Friends; the counts are the friends count after the change.
  static void addFriend(Text userId, TellovantResultBlock<int32_t> success, TellovantErrorBlock failure);
  static void addFriendsWithIds(Ids providerUserIds, Text providerId, TellovantResultBlock<int32_t> success,
                                TellovantErrorBlock failure);
  static void removeFriend(Text userId, TellovantResultBlock<int32_t> success, TellovantErrorBlock failure);
  static void removeFriendsWithIds(Ids providerUserIds, Text providerId, TellovantResultBlock<int32_t> success,
                                   TellovantErrorBlock failure);
  static void isFriend(Text userId, TellovantResultBlock<bool> success, TellovantErrorBlock failure);
  static void friendsCountWithSuccess(TellovantResultBlock<int32_t> success, TellovantErrorBlock failure);
  static void friendsWithOffset(int32_t offset, int32_t limit,
                                TellovantResultBlock<std::vector<std::shared_ptr<TellovantPublicUser>>> success,
                                TellovantErrorBlock failure);
  static void suggestedFriendsWithOffset(
      int32_t offset, int32_t limit,
      TellovantResultBlock<std::vector<std::shared_ptr<TellovantSuggestedFriend>>> success,
      TellovantErrorBlock failure);
  static void friendsReferencesWithSuccess(
      TellovantResultBlock<std::vector<std::shared_ptr<TellovantUserReference>>> success, TellovantErrorBlock failure);
  // Replaces the friends list by these users.
  static void setFriendsWithIds(Ids userIds, TellovantBlock success, TellovantErrorBlock failure);
  static void setFriendsWithIds(Ids providerUserIds, Text providerId, TellovantBlock success,
                                TellovantErrorBlock failure);

  // Notifications.
  static void notificationsWithQuery(std::shared_ptr<TellovantNotificationsQuery> query,
                                     TellovantResultBlock<std::vector<std::shared_ptr<TellovantNotification>>> success,
                                     TellovantErrorBlock failure);
  static void notificationsCountWithQuery(std::shared_ptr<TellovantNotificationsCountQuery> query,
                                          TellovantResultBlock<int32_t> success, TellovantErrorBlock failure);
  static void setNotificationsRead(Ids notificationIds, bool read, TellovantBlock success, TellovantErrorBlock failure);
  static void setPushNotificationsEnabled(bool enabled, TellovantBlock success, TellovantErrorBlock failure);
  static void isPushNotificationsEnabledWithSuccess(TellovantResultBlock<bool> success, TellovantErrorBlock failure);
  // Sends to those users (ids or the Tellovant_NotificationPlaceholder_Receivers_... placeholders).
  static void sendNotification(Ids userIds, std::shared_ptr<TellovantNotificationContent> content,
                               TellovantResultBlock<std::shared_ptr<TellovantNotificationsSummary>> success,
                               TellovantErrorBlock failure);
};

}  // namespace tellovant
