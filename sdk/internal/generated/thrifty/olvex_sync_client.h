// The synchronous client of the API service. Each method builds its call (checking every argument
// before a byte is written), writes one message with a non-strict header and the next sequence id,
// flushes the transport, which performs the exchange, and decodes the reply: its header must carry the
// same sequence id, the REPLY type and the call's name; its result struct yields field 0, else the
// THErrors of field 1, else "Missing result". Replies are decoded defensively: every length is checked
// against the bytes received before anything is allocated for it.
//
// The protocol's transport is a memory buffer whose flush sends the buffered request and replaces the
// buffer with the reply (network::HttpTransport, or a test double). A client is not thread-safe: it
// serves one call at a time on one thread.
#pragma once

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "sdk/internal/generated/thrifty/olvex_sync.h"

namespace tellovant::sdk::internal::generated::thrifty {

class OlvexSyncClient final : public OlvexSync {
 public:
  using Protocol = apache::thrift::protocol::TBinaryProtocolT<apache::thrift::transport::TMemoryBuffer>;

  // A client over `protocol`, which must write non-strict message headers;
  // null raises NullPointerException "protocol".
  explicit OlvexSyncClient(std::shared_ptr<Protocol> protocol);
  // Closes the transport.
  ~OlvexSyncClient() override;
  OlvexSyncClient(const OlvexSyncClient&) = delete;
  OlvexSyncClient& operator=(const OlvexSyncClient&) = delete;

  // Closes the transport; later calls fail with IllegalStateException. Idempotent.
  void close();
  // The sequence id of the last call sent; 0 before the first.
  int32_t lastSequenceId() const { return sequenceId_; }

  std::string echo(Arg<std::string> text) override;
  THSdkAuthResponse authenticateSdk(Arg<THSdkAuthRequest> request) override;
  bool updateSession(Arg<std::string> sessionId, Arg<THSuperProperties> superProperties) override;
  THPrivateUser updateUser(Arg<std::string> sessionId, Arg<THPrivateUser> request) override;
  THPrivateUser addIdentity(Arg<std::string> sessionId, Arg<THIdentity> identity) override;
  THPrivateUser removeIdentity(Arg<std::string> sessionId, Arg<THIdentity> identity) override;
  THPrivateUser getPrivateUserByIdentity(Arg<std::string> sessionId, Arg<THIdentity> identity) override;
  THPublicUser getPublicUser(Arg<std::string> sessionId, Arg<std::string> id) override;
  std::unordered_map<std::string, THPublicUser> getPublicUsersByIdentity(
      Arg<std::string> sessionId, Arg<std::string> provider,
      Arg<std::vector<std::string>> providerIds) override;
  std::vector<THUserReference> findUsers(Arg<std::string> sessionId, Arg<THUsersQuery> query) override;
  int32_t addFriend(Arg<std::string> sessionId, Arg<std::string> userId) override;
  int32_t addFriendsByIdentity(Arg<std::string> sessionId, Arg<std::string> provider,
                               Arg<std::vector<std::string>> providerIds) override;
  int32_t removeFriend(Arg<std::string> sessionId, Arg<std::string> userId) override;
  int32_t setFriends(Arg<std::string> sessionId, Arg<std::vector<std::string>> userIds) override;
  int32_t removeFriendsByIdentity(Arg<std::string> sessionId, Arg<std::string> provider,
                                  Arg<std::vector<std::string>> providerIds) override;
  int32_t setFriendsByIdentity(Arg<std::string> sessionId, Arg<std::string> provider,
                               Arg<std::vector<std::string>> providerIds) override;
  bool isFriend(Arg<std::string> sessionId, Arg<std::string> userId) override;
  int32_t getFriendsCount(Arg<std::string> sessionId) override;
  std::vector<THPublicUser> getFriends(Arg<std::string> sessionId, Arg<int32_t> offset,
                                       Arg<int32_t> limit) override;
  std::vector<THSuggestedFriend> getSuggestedFriends(Arg<std::string> sessionId, Arg<int32_t> offset,
                                                     Arg<int32_t> limit) override;
  std::vector<THUserReference> getMentionFriends(Arg<std::string> sessionId) override;
  THCreateTokenResponse createInviteUrl(Arg<std::string> sessionId,
                                        Arg<THCreateTokenRequest> request) override;
  THInviteProviders getInviteProviders(Arg<std::string> sessionId) override;
  THTokenInfo processAppOpen(Arg<std::string> sessionId, Arg<THProcessAppOpenRequest> request) override;
  Answer<THTokenInfo> answerProcessAppOpen(Arg<std::string> sessionId,
                                           Arg<THProcessAppOpenRequest> request) override;
  std::vector<THPublicUser> getReferredUsers(Arg<std::string> sessionId) override;
  std::vector<THActivityPost> getActivities(Arg<std::string> sessionId, Arg<std::string> feed,
                                            Arg<THActivitiesQuery> query) override;
  std::vector<THActivityPost> getStickyActivities(Arg<std::string> sessionId, Arg<std::string> feed) override;
  std::vector<THActivityPost> getComments(Arg<std::string> sessionId, Arg<std::string> activityId,
                                          Arg<THActivitiesQuery> query) override;
  std::vector<std::string> findTags(Arg<std::string> sessionId, Arg<THTagsQuery> query) override;
  THActivityPost getActivity(Arg<std::string> sessionId, Arg<std::string> activityId) override;
  THActivityPost postActivity(Arg<std::string> sessionId, Arg<std::string> feed,
                              Arg<THActivityPostContent> activityPostContent) override;
  THActivityPost postComment(Arg<std::string> sessionId, Arg<std::string> activityId,
                             Arg<THActivityPostContent> activityPostContent) override;
  THActivityPost likeActivity(Arg<std::string> sessionId, Arg<std::string> activityId,
                              Arg<bool> isLiked) override;
  std::vector<THPostAuthor> getActivityLikers(Arg<std::string> sessionId, Arg<std::string> activityId,
                                              Arg<int32_t> offset, Arg<int32_t> limit) override;
  bool deleteActivity(Arg<std::string> sessionId, Arg<std::string> activityId) override;
  bool reportActivity(Arg<std::string> sessionId, Arg<std::string> activityId,
                      Arg<THReportingReason> reportingReason) override;
  bool trackAnalyticsEvents(Arg<std::string> sessionId, Arg<THSuperProperties> commonProperties,
                            Arg<std::vector<THAnalyticsBaseEvent>> events) override;
  bool trackEncodedAnalyticsEvents(Arg<std::string> sessionId, Arg<THSuperProperties> commonProperties,
                                   Arg<Encoded<std::vector<THAnalyticsBaseEvent>>> events) override;
  bool registerPushTarget(Arg<std::string> sessionId, Arg<THPushTarget> pushTargetData) override;
  bool setPushNotificationsEnabled(Arg<std::string> sessionId, Arg<bool> enabled) override;
  bool isPushNotificationsEnabled(Arg<std::string> sessionId) override;
  THNotificationsSummary sendPushNotification(Arg<std::string> sessionId,
                                              Arg<THCustomNotification> notification) override;
  std::vector<THNotification> getNotificationsList(Arg<std::string> sessionId,
                                                   Arg<THNotificationsQuery> query) override;
  bool setNotificationsStatus(Arg<std::string> sessionId, Arg<THNotificationsSetStatusParams> query) override;
  int32_t getNotificationsCount(Arg<std::string> sessionId, Arg<THNotificationsQuery> query) override;
  std::vector<THReceiptOld> parseIAP(Arg<std::string> sessionId, Arg<ByteString> receipt) override;
  THReceipt validateIAP(Arg<std::string> sessionId, Arg<ByteString> receipt, Arg<ByteString> signature,
                        Arg<std::string> checkpoint) override;

 private:
  // The call's result; a reported error record is raised.
  template <class Call>
  typename Call::Result execute(Call call);
  // The call's answer: its result or the error record the server reported. Every other failure is raised.
  template <class Call>
  Answer<typename Call::Result> answer(Call call);

  std::shared_ptr<Protocol> protocol_;
  int32_t sequenceId_ = 0;
  bool running_ = true;
};

}  // namespace tellovant::sdk::internal::generated::thrifty
