// The one interface through which use cases reach the server: one operation per server function. Every
// operation returns a lazy stream: nothing is sent until it is subscribed, each subscription performs
// the whole call again (the pipeline's retries rely on this), and a subscription gives exactly one value
// and completes, or ends with exactly one error. Errors are TellovantExceptions; errors the server
// reports arrive as TellovantApiException. Operations may be called from any thread; the call runs on
// the thread that subscribes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "sdk/activities/activities_query.h"
#include "sdk/activities/activity_post.h"
#include "sdk/activities/activity_post_content_internal.h"
#include "sdk/activities/post_author.h"
#include "sdk/activities/reporting_reason.h"
#include "sdk/activities/tags_query.h"
#include "sdk/internal/analytics/analytics_event.h"
#include "sdk/internal/core/fingerprint.h"
#include "sdk/internal/core/operation_system.h"
#include "sdk/internal/core/super_properties.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/internal/functional/reactive/observable.h"
#include "sdk/internal/generated/thrifty/th_receipt.h"
#include "sdk/internal/generated/thrifty/th_receipt_old.h"
#include "sdk/invites/invite_channels_descriptor.h"
#include "sdk/invites/invite_link_descriptor.h"
#include "sdk/invites/link_params.h"
#include "sdk/invites/referral_data.h"
#include "sdk/invites/referred_user.h"
#include "sdk/invites/referrer_source.h"
#include "sdk/pushnotifications/notification.h"
#include "sdk/pushnotifications/notification_content.h"
#include "sdk/pushnotifications/notifications_query.h"
#include "sdk/pushnotifications/notifications_summary.h"
#include "sdk/socialgraph/suggested_friend.h"
#include "sdk/usermanagement/auth_identity.h"
#include "sdk/usermanagement/auth_request.h"
#include "sdk/usermanagement/auth_response.h"
#include "sdk/usermanagement/private_user.h"
#include "sdk/usermanagement/public_user.h"
#include "sdk/usermanagement/user_reference.h"
#include "sdk/usermanagement/user_update_internal.h"
#include "sdk/usermanagement/users_query.h"

namespace tellovant::sdk::internal::core::communication {

class CommunicationLayer {
 public:
  template <class T>
  using Observable = functional::reactive::Observable<T>;
  using Void = functional::Void;
  using OptionalText = std::optional<std::string>;
  using OptionalTexts = std::optional<std::vector<std::string>>;
  using Bytes = std::optional<std::vector<uint8_t>>;
  template <class T>
  using List = std::vector<std::shared_ptr<T>>;
  using PrivateUserResult = Observable<std::shared_ptr<usermanagement::PrivateUser>>;
  using PublicUsersByKey = std::unordered_map<std::string, std::shared_ptr<usermanagement::PublicUser>>;

  virtual ~CommunicationLayer() = default;

  // --- Session -----------------------------------------------------------------------------------
  // Opens a session; the only call that carries no session id. The request is converted now.
  virtual Observable<std::shared_ptr<usermanagement::AuthResponse>> authenticateSdk(
      std::shared_ptr<usermanagement::AuthRequest> request) = 0;
  // Sends the device's session properties, read now, for the running session.
  virtual Observable<Void> updateSession(std::shared_ptr<SuperProperties> superProperties) = 0;

  // --- Users ---------------------------------------------------------------------------------------
  // Record arguments are converted now and are required (NullPointerException naming the argument).
  // The operations that change or fetch the current user give it as the server returns it.
  virtual PrivateUserResult updateUser(std::shared_ptr<usermanagement::UserUpdateInternal> update) = 0;
  virtual PrivateUserResult addIdentity(std::shared_ptr<usermanagement::AuthIdentity> identity) = 0;
  // Sends an identity that carries only the provider id.
  virtual PrivateUserResult removeIdentity(OptionalText providerId) = 0;
  virtual PrivateUserResult getPrivateUser(std::shared_ptr<usermanagement::AuthIdentity> identity) = 0;
  // References to the users the search finds, in the server's order.
  virtual Observable<List<usermanagement::UserReference>> findUsers(std::shared_ptr<usermanagement::UsersQuery> query) = 0;
  virtual Observable<std::shared_ptr<usermanagement::PublicUser>> getPublicUserById(OptionalText userId) = 0;
  // The users found under the keys the server gives them.
  virtual Observable<PublicUsersByKey> getPublicUsersByAuthIdentities(OptionalText providerId,
                                                                      OptionalTexts providerUserIds) = 0;

  // --- Friends -------------------------------------------------------------------------------------
  // The add, remove and set operations give the server's number unchanged.
  virtual Observable<int32_t> addFriend(OptionalText userId) = 0;
  virtual Observable<int32_t> addFriendsByAuthIdentities(OptionalText providerId, OptionalTexts providerUserIds) = 0;
  virtual Observable<int32_t> removeFriend(OptionalText userId) = 0;
  virtual Observable<int32_t> removeFriendsByAuthIdentities(OptionalText providerId,
                                                            OptionalTexts providerUserIds) = 0;
  virtual Observable<int32_t> setFriends(OptionalTexts userIds) = 0;
  virtual Observable<int32_t> setFriendsByAuthIdentities(OptionalText providerId, OptionalTexts providerUserIds) = 0;
  virtual Observable<bool> isFriend(OptionalText userId) = 0;
  virtual Observable<int32_t> getFriendsCount() = 0;
  // One page of the friends list, in the server's order.
  virtual Observable<List<usermanagement::PublicUser>> getFriends(int32_t offset, int32_t limit) = 0;
  // One page of suggested friends, with their mutual friends counts.
  virtual Observable<List<socialgraph::SuggestedFriend>> getSuggestedFriends(int32_t offset, int32_t limit) = 0;
  // The friends the user may mention.
  virtual Observable<List<usermanagement::UserReference>> getFriendsReferences() = 0;

  // --- Invites -------------------------------------------------------------------------------------
  // The app's invite channels in the server's order, with its default invite content.
  virtual Observable<std::shared_ptr<invites::InviteChannelsDescriptor>> getInviteChannels() = 0;
  // A new invite link for the channel (any id, "manual" for a link made without sending). Only the
  // text values of the link parameters are sent, read now; without parameters none are sent.
  virtual Observable<std::shared_ptr<invites::InviteLinkDescriptor>> createInviteUrl(
      OptionalText channelId, std::shared_ptr<const invites::LinkParams> linkParams) = 0;
  // Reports an app open with the device's fingerprint (required, NullPointerException), the new-install
  // flag, the referrers by source (a parameter key that is no wire key name raises
  // IllegalArgumentException with the key) and the device information when given, all converted now.
  // Gives the referral data of the matched invite link, or null when the answer names none; the
  // server's no-match answer is a failure with NO_REFERRER_MATCH (102), logged at debug level only.
  virtual Observable<std::shared_ptr<invites::ReferralData>> processAppOpen(
      std::shared_ptr<Fingerprint> fingerprint, bool isNewInstall, const invites::ReferrersBySource& referrers,
      std::shared_ptr<const std::unordered_map<std::string, std::string>> deviceInfo) = 0;
  // The users the current user referred, in the server's order.
  virtual Observable<List<invites::ReferredUser>> getReferredUsers() = 0;

  // --- Feeds ---------------------------------------------------------------------------------------
  // Feeds are named by their server feed id. Queries and contents are converted when the operation is
  // called and are required (NullPointerException naming the argument). Posts and authors come in the
  // server's order, each converted; a post without content or author fails the whole call with
  // NullPointerException.
  using Posts = List<activities::ActivityPost>;
  using PostResult = Observable<std::shared_ptr<activities::ActivityPost>>;
  using PostContent = std::shared_ptr<activities::ActivityPostContentInternal>;

  // The feed's sticky posts.
  virtual Observable<Posts> getStickyActivities(OptionalText feed) = 0;
  // One page of the feed's posts, or of the activity's comments.
  virtual Observable<Posts> getActivities(OptionalText feed, std::shared_ptr<activities::ActivitiesQuery> query) = 0;
  virtual Observable<Posts> getComments(OptionalText activityId, std::shared_ptr<activities::ActivitiesQuery> query) = 0;
  virtual PostResult getActivity(OptionalText activityId) = 0;
  // The created post or comment as the server stored it.
  virtual PostResult postActivity(OptionalText feed, PostContent content) = 0;
  virtual PostResult postComment(OptionalText activityId, PostContent content) = 0;
  // The activity after the change.
  virtual PostResult likeActivity(OptionalText activityId, bool isLiked) = 0;
  // One page of the users who like the activity.
  virtual Observable<List<activities::PostAuthor>> getActivityLikers(OptionalText activityId, int32_t offset,
                                                                      int32_t limit) = 0;
  // The server's answer is dropped.
  virtual Observable<Void> reportActivity(OptionalText activityId, activities::ReportingReason reason) = 0;
  virtual Observable<Void> deleteActivity(OptionalText activityId) = 0;
  // The tags the server found, in its order; the query's feed name must be the server feed id.
  virtual Observable<std::vector<std::string>> findTags(std::shared_ptr<activities::TagsQuery> query) = 0;

  // --- Analytics -----------------------------------------------------------------------------------
  // Sends one batch of events with the device's session properties (required, NullPointerException);
  // both are converted now, each event without its absent property values.
  virtual Observable<Void> trackAnalyticsEvents(std::shared_ptr<SuperProperties> superProperties,
                                                analytics::AnalyticsEventList events) = 0;

  // --- Purchases: the server's records are handed back unchanged ------------------------------------
  // Absent receipt bytes fail with IllegalArgumentException before anything is sent.
  virtual Observable<std::vector<generated::thrifty::THReceiptOld>> parseLocalPurchaseReceipt(Bytes receiptData) = 0;
  // Absent values are sent empty.
  virtual Observable<generated::thrifty::THReceipt> validatePurchaseReceipts(Bytes receiptData,
                                                                             Bytes receiptSignatureData,
                                                                             OptionalText checkpoint) = 0;

  // --- Push and notifications ----------------------------------------------------------------------
  // An absent sandbox flag is not sent.
  virtual Observable<Void> registerPushTarget(OptionalText token, OptionalText language, OperationSystem platform,
                                              std::optional<bool> iosSandbox) = 0;
  virtual Observable<Void> setNotificationsRead(OptionalTexts notificationIds, bool read) = 0;
  virtual Observable<Void> setPushNotificationsEnabled(bool isEnabled) = 0;
  virtual Observable<bool> isPushNotificationsEnabled() = 0;
  // The queries and the content are required (NullPointerException) and converted now. The list comes
  // in the server's order; one record that does not convert fails the whole call.
  virtual Observable<List<pushnotifications::Notification>> getNotifications(
      std::shared_ptr<pushnotifications::NotificationsQuery> query) = 0;
  virtual Observable<int32_t> getNotificationsCount(
      std::shared_ptr<pushnotifications::NotificationsCountQuery> query) = 0;
  // Sends the content to the recipients (user ids or the receiver placeholders), passed on as given.
  virtual Observable<std::shared_ptr<pushnotifications::NotificationsSummary>> sendNotification(
      OptionalTexts recipients, std::shared_ptr<pushnotifications::NotificationContent> content) = 0;
};

}  // namespace tellovant::sdk::internal::core::communication
