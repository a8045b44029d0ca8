// The API service, one operation per server function, each a synchronous request and reply. Every
// argument is required: a null one fails with NullPointerException naming the argument before anything
// is sent. Every operation may fail with the transport's IOException (SocketTimeoutException for a
// time-out) and the Thrift runtime's errors (apache::thrift::TException), and every operation but echo
// with the server's error record THErrors. A client serves one thread at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "sdk/internal/generated/thrifty/th_activities_query.h"
#include "sdk/internal/generated/thrifty/th_activity_post.h"
#include "sdk/internal/generated/thrifty/th_activity_post_content.h"
#include "sdk/internal/generated/thrifty/th_analytics_base_event.h"
#include "sdk/internal/generated/thrifty/th_create_token_request.h"
#include "sdk/internal/generated/thrifty/th_create_token_response.h"
#include "sdk/internal/generated/thrifty/th_custom_notification.h"
#include "sdk/internal/generated/thrifty/th_errors.h"
#include "sdk/internal/generated/thrifty/th_identity.h"
#include "sdk/internal/generated/thrifty/th_invite_providers.h"
#include "sdk/internal/generated/thrifty/th_notification.h"
#include "sdk/internal/generated/thrifty/th_notifications_query.h"
#include "sdk/internal/generated/thrifty/th_notifications_set_status_params.h"
#include "sdk/internal/generated/thrifty/th_notifications_summary.h"
#include "sdk/internal/generated/thrifty/th_post_author.h"
#include "sdk/internal/generated/thrifty/th_private_user.h"
#include "sdk/internal/generated/thrifty/th_process_app_open_request.h"
#include "sdk/internal/generated/thrifty/th_public_user.h"
#include "sdk/internal/generated/thrifty/th_push_target.h"
#include "sdk/internal/generated/thrifty/th_receipt.h"
#include "sdk/internal/generated/thrifty/th_receipt_old.h"
#include "sdk/internal/generated/thrifty/th_reporting_reason.h"
#include "sdk/internal/generated/thrifty/th_sdk_auth_request.h"
#include "sdk/internal/generated/thrifty/th_sdk_auth_response.h"
#include "sdk/internal/generated/thrifty/th_suggested_friend.h"
#include "sdk/internal/generated/thrifty/th_super_properties.h"
#include "sdk/internal/generated/thrifty/th_tags_query.h"
#include "sdk/internal/generated/thrifty/th_token_info.h"
#include "sdk/internal/generated/thrifty/th_user_reference.h"
#include "sdk/internal/generated/thrifty/th_users_query.h"

namespace tellovant::sdk::internal::generated::thrifty {

// A nullable argument; absent is refused before anything is written.
template <class T>
using Arg = std::optional<T>;

// Binary values (receipts, signatures) travel as byte strings.
using ByteString = std::string;

// What the server answered a call with: its result, or the error record it refused the call with.
template <class T>
using Answer = std::variant<T, THErrors>;

// The answer's result; its error record is raised.
template <class T>
T resultOf(Answer<T>&& answer) {
  if (auto* errors = std::get_if<THErrors>(&answer)) throw std::move(*errors);
  return std::move(std::get<T>(answer));
}

class OlvexSync {
 public:
  virtual ~OlvexSync() = default;

  // Returns the text the server echoes.
  virtual std::string echo(Arg<std::string> text) = 0;

  // Session, users and friends.
  virtual THSdkAuthResponse authenticateSdk(Arg<THSdkAuthRequest> request) = 0;
  virtual bool updateSession(Arg<std::string> sessionId, Arg<THSuperProperties> superProperties) = 0;
  virtual THPrivateUser updateUser(Arg<std::string> sessionId, Arg<THPrivateUser> request) = 0;
  virtual THPrivateUser addIdentity(Arg<std::string> sessionId, Arg<THIdentity> identity) = 0;
  virtual THPrivateUser removeIdentity(Arg<std::string> sessionId, Arg<THIdentity> identity) = 0;
  virtual THPrivateUser getPrivateUserByIdentity(Arg<std::string> sessionId, Arg<THIdentity> identity) = 0;
  virtual THPublicUser getPublicUser(Arg<std::string> sessionId, Arg<std::string> id) = 0;
  virtual std::unordered_map<std::string, THPublicUser> getPublicUsersByIdentity(
      Arg<std::string> sessionId, Arg<std::string> provider, Arg<std::vector<std::string>> providerIds) = 0;
  virtual std::vector<THUserReference> findUsers(Arg<std::string> sessionId, Arg<THUsersQuery> query) = 0;
  virtual int32_t addFriend(Arg<std::string> sessionId, Arg<std::string> userId) = 0;
  virtual int32_t addFriendsByIdentity(Arg<std::string> sessionId, Arg<std::string> provider,
                                       Arg<std::vector<std::string>> providerIds) = 0;
  virtual int32_t removeFriend(Arg<std::string> sessionId, Arg<std::string> userId) = 0;
  virtual int32_t setFriends(Arg<std::string> sessionId, Arg<std::vector<std::string>> userIds) = 0;
  virtual int32_t removeFriendsByIdentity(Arg<std::string> sessionId, Arg<std::string> provider,
                                          Arg<std::vector<std::string>> providerIds) = 0;
  virtual int32_t setFriendsByIdentity(Arg<std::string> sessionId, Arg<std::string> provider,
                                       Arg<std::vector<std::string>> providerIds) = 0;
  virtual bool isFriend(Arg<std::string> sessionId, Arg<std::string> userId) = 0;
  virtual int32_t getFriendsCount(Arg<std::string> sessionId) = 0;
  virtual std::vector<THPublicUser> getFriends(Arg<std::string> sessionId, Arg<int32_t> offset,
                                               Arg<int32_t> limit) = 0;
  virtual std::vector<THSuggestedFriend> getSuggestedFriends(Arg<std::string> sessionId, Arg<int32_t> offset,
                                                             Arg<int32_t> limit) = 0;
  virtual std::vector<THUserReference> getMentionFriends(Arg<std::string> sessionId) = 0;

  // Invites, referrals and feeds.
  virtual THCreateTokenResponse createInviteUrl(Arg<std::string> sessionId,
                                                Arg<THCreateTokenRequest> request) = 0;
  virtual THInviteProviders getInviteProviders(Arg<std::string> sessionId) = 0;
  virtual THTokenInfo processAppOpen(Arg<std::string> sessionId, Arg<THProcessAppOpenRequest> request) = 0;
  // processAppOpen with the server's error record given back instead of raised: every app start
  // without a referral is answered with one, and a caller that passes errors on as values saves
  // the unwind.
  virtual Answer<THTokenInfo> answerProcessAppOpen(Arg<std::string> sessionId,
                                                   Arg<THProcessAppOpenRequest> request) = 0;
  virtual std::vector<THPublicUser> getReferredUsers(Arg<std::string> sessionId) = 0;
  virtual std::vector<THActivityPost> getActivities(Arg<std::string> sessionId, Arg<std::string> feed,
                                                    Arg<THActivitiesQuery> query) = 0;
  virtual std::vector<THActivityPost> getStickyActivities(Arg<std::string> sessionId,
                                                          Arg<std::string> feed) = 0;
  virtual std::vector<THActivityPost> getComments(Arg<std::string> sessionId, Arg<std::string> activityId,
                                                  Arg<THActivitiesQuery> query) = 0;
  virtual std::vector<std::string> findTags(Arg<std::string> sessionId, Arg<THTagsQuery> query) = 0;
  virtual THActivityPost getActivity(Arg<std::string> sessionId, Arg<std::string> activityId) = 0;
  virtual THActivityPost postActivity(Arg<std::string> sessionId, Arg<std::string> feed,
                                      Arg<THActivityPostContent> activityPostContent) = 0;
  virtual THActivityPost postComment(Arg<std::string> sessionId, Arg<std::string> activityId,
                                     Arg<THActivityPostContent> activityPostContent) = 0;
  virtual THActivityPost likeActivity(Arg<std::string> sessionId, Arg<std::string> activityId,
                                      Arg<bool> isLiked) = 0;
  virtual std::vector<THPostAuthor> getActivityLikers(Arg<std::string> sessionId, Arg<std::string> activityId,
                                                      Arg<int32_t> offset, Arg<int32_t> limit) = 0;
  virtual bool deleteActivity(Arg<std::string> sessionId, Arg<std::string> activityId) = 0;
  virtual bool reportActivity(Arg<std::string> sessionId, Arg<std::string> activityId,
                              Arg<THReportingReason> reportingReason) = 0;

  // Analytics, purchases, push and notifications.
  virtual bool trackAnalyticsEvents(Arg<std::string> sessionId, Arg<THSuperProperties> commonProperties,
                                    Arg<std::vector<THAnalyticsBaseEvent>> events) = 0;
  // The same call with the list of events encoded in advance (the same message on the wire).
  virtual bool trackEncodedAnalyticsEvents(Arg<std::string> sessionId, Arg<THSuperProperties> commonProperties,
                                           Arg<Encoded<std::vector<THAnalyticsBaseEvent>>> events) = 0;
  virtual bool registerPushTarget(Arg<std::string> sessionId, Arg<THPushTarget> pushTargetData) = 0;
  virtual bool setPushNotificationsEnabled(Arg<std::string> sessionId, Arg<bool> enabled) = 0;
  virtual bool isPushNotificationsEnabled(Arg<std::string> sessionId) = 0;
  virtual THNotificationsSummary sendPushNotification(Arg<std::string> sessionId,
                                                      Arg<THCustomNotification> notification) = 0;
  virtual std::vector<THNotification> getNotificationsList(Arg<std::string> sessionId,
                                                           Arg<THNotificationsQuery> query) = 0;
  virtual bool setNotificationsStatus(Arg<std::string> sessionId,
                                      Arg<THNotificationsSetStatusParams> query) = 0;
  virtual int32_t getNotificationsCount(Arg<std::string> sessionId, Arg<THNotificationsQuery> query) = 0;
  virtual std::vector<THReceiptOld> parseIAP(Arg<std::string> sessionId, Arg<ByteString> receipt) = 0;
  virtual THReceipt validateIAP(Arg<std::string> sessionId, Arg<ByteString> receipt,
                                Arg<ByteString> signature, Arg<std::string> checkpoint) = 0;
};

}  // namespace tellovant::sdk::internal::generated::thrifty
