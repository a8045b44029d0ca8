// A CommunicationLayer for use-case tests: every operation fails, when subscribed, with a
// RuntimeException "<operation> is not stubbed". A test derives from it and overrides the operations its
// use case calls, typically to record the arguments and answer with Observable::just or ::error.
#pragma once

#include <exception>
#include <string>

#include "sdk/internal/core/communication/communication_layer.h"
#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::test_support {

// Gives use-case tests a complete base whose overrides all end in one helper, unstubbed, so that a
// derived class need only replace the calls under test. An override ignores its arguments, keeps
// no state and returns a stream that already carries its error. The call itself therefore returns
// normally, and the failure travels the same path as an error from a real layer. No override calls
// another: replacing one operation leaves its relatives failing. The name in the error tells the
// test which operation its use case reached unexpectedly.
class StubCommunicationLayer : public sdk::internal::core::communication::CommunicationLayer {
 public:
  using OperationSystem = sdk::internal::core::OperationSystem;
  using SuperProperties = sdk::internal::core::SuperProperties;
  // The request is never dereferenced, so a null one gives the same error as a filled one. This
  // holds for the other pointer arguments in this class too.
  Observable<std::shared_ptr<sdk::usermanagement::AuthResponse>> authenticateSdk(
      std::shared_ptr<sdk::usermanagement::AuthRequest> request) override {
    // The item type has to be spelled out: it appears only in the return type of unstubbed, and
    // the compiler cannot deduce it from the text argument.
    return unstubbed<std::shared_ptr<sdk::usermanagement::AuthResponse>>("authenticateSdk");
  }
  Observable<Void> updateSession(std::shared_ptr<SuperProperties> superProperties) override {
    return unstubbed<Void>("updateSession");
  }
  // The type given to unstubbed is the item inside the stream, a shared pointer to the user.
  // Passing the PrivateUserResult alias instead would wrap a stream in a stream.
  PrivateUserResult updateUser(std::shared_ptr<sdk::usermanagement::UserUpdateInternal> update) override {
    return unstubbed<std::shared_ptr<sdk::usermanagement::PrivateUser>>("updateUser");
  }
  PrivateUserResult addIdentity(std::shared_ptr<sdk::usermanagement::AuthIdentity> identity) override {
    return unstubbed<std::shared_ptr<sdk::usermanagement::PrivateUser>>("addIdentity");
  }
  PrivateUserResult removeIdentity(OptionalText providerId) override {
    return unstubbed<std::shared_ptr<sdk::usermanagement::PrivateUser>>("removeIdentity");
  }
  PrivateUserResult getPrivateUser(std::shared_ptr<sdk::usermanagement::AuthIdentity> identity) override {
    return unstubbed<std::shared_ptr<sdk::usermanagement::PrivateUser>>("getPrivateUser");
  }
  // Fails instead of giving an empty list, which a use case could take for a search that found
  // nobody.
  Observable<List<sdk::usermanagement::UserReference>> findUsers(
      std::shared_ptr<sdk::usermanagement::UsersQuery> query) override {
    return unstubbed<List<sdk::usermanagement::UserReference>>("findUsers");
  }
  Observable<std::shared_ptr<sdk::usermanagement::PublicUser>> getPublicUserById(OptionalText userId) override {
    return unstubbed<std::shared_ptr<sdk::usermanagement::PublicUser>>("getPublicUserById");
  }
  Observable<PublicUsersByKey> getPublicUsersByAuthIdentities(OptionalText providerId,
                                                              OptionalTexts providerUserIds) override {
    return unstubbed<PublicUsersByKey>("getPublicUsersByAuthIdentities");
  }
  Observable<int32_t> addFriend(OptionalText userId) override { return unstubbed<int32_t>("addFriend"); }
  // Does not go through addFriend, so a test that overrides only addFriend still gets an error
  // here. The remove and set pairs below are just as independent.
  Observable<int32_t> addFriendsByAuthIdentities(OptionalText providerId, OptionalTexts providerUserIds) override {
    return unstubbed<int32_t>("addFriendsByAuthIdentities");
  }
  Observable<int32_t> removeFriend(OptionalText userId) override { return unstubbed<int32_t>("removeFriend"); }
  Observable<int32_t> removeFriendsByAuthIdentities(OptionalText providerId, OptionalTexts providerUserIds) override {
    return unstubbed<int32_t>("removeFriendsByAuthIdentities");
  }
  Observable<int32_t> setFriends(OptionalTexts userIds) override { return unstubbed<int32_t>("setFriends"); }
  Observable<int32_t> setFriendsByAuthIdentities(OptionalText providerId, OptionalTexts providerUserIds) override {
    return unstubbed<int32_t>("setFriendsByAuthIdentities");
  }
  // An error, not false: a default answer would let a use case carry on as if the two users were
  // known not to be friends.
  Observable<bool> isFriend(OptionalText userId) override { return unstubbed<bool>("isFriend"); }
  Observable<int32_t> getFriendsCount() override { return unstubbed<int32_t>("getFriendsCount"); }
  // Offset and limit are not checked, so a negative or zero value gives the same error as a valid
  // page. A test that cares about paging has to record both in its override.
  Observable<List<sdk::usermanagement::PublicUser>> getFriends(int32_t offset, int32_t limit) override {
    return unstubbed<List<sdk::usermanagement::PublicUser>>("getFriends");
  }
  Observable<List<sdk::socialgraph::SuggestedFriend>> getSuggestedFriends(int32_t offset, int32_t limit) override {
    return unstubbed<List<sdk::socialgraph::SuggestedFriend>>("getSuggestedFriends");
  }
  Observable<List<sdk::usermanagement::UserReference>> getFriendsReferences() override {
    return unstubbed<List<sdk::usermanagement::UserReference>>("getFriendsReferences");
  }
  Observable<std::shared_ptr<sdk::invites::InviteChannelsDescriptor>> getInviteChannels() override {
    return unstubbed<std::shared_ptr<sdk::invites::InviteChannelsDescriptor>>("getInviteChannels");
  }
  Observable<std::shared_ptr<sdk::invites::InviteLinkDescriptor>> createInviteUrl(
      OptionalText channelId, std::shared_ptr<const sdk::invites::LinkParams> linkParams) override {
    return unstubbed<std::shared_ptr<sdk::invites::InviteLinkDescriptor>>("createInviteUrl");
  }
  // The referrers come by reference, unlike the other arguments. An override that records them, or
  // uses them in work that runs after the call, needs its own copy.
  Observable<std::shared_ptr<sdk::invites::ReferralData>> processAppOpen(
      std::shared_ptr<sdk::internal::core::Fingerprint> fingerprint, bool isNewInstall,
      const sdk::invites::ReferrersBySource& referrers,
      std::shared_ptr<const std::unordered_map<std::string, std::string>> deviceInfo) override {
    return unstubbed<std::shared_ptr<sdk::invites::ReferralData>>("processAppOpen");
  }
  Observable<List<sdk::invites::ReferredUser>> getReferredUsers() override {
    return unstubbed<List<sdk::invites::ReferredUser>>("getReferredUsers");
  }
  Observable<Posts> getStickyActivities(OptionalText feed) override { return unstubbed<Posts>("getStickyActivities"); }
  Observable<Posts> getActivities(OptionalText feed, std::shared_ptr<sdk::activities::ActivitiesQuery> query) override {
    return unstubbed<Posts>("getActivities");
  }
  Observable<Posts> getComments(OptionalText activityId,
                                std::shared_ptr<sdk::activities::ActivitiesQuery> query) override {
    return unstubbed<Posts>("getComments");
  }
  // This and the next three operations share one item type, so only the text tells their errors
  // apart. A name copied from a neighbour would compile and point the test at the wrong call.
  PostResult getActivity(OptionalText activityId) override {
    return unstubbed<std::shared_ptr<sdk::activities::ActivityPost>>("getActivity");
  }
  PostResult postActivity(OptionalText feed, PostContent content) override {
    return unstubbed<std::shared_ptr<sdk::activities::ActivityPost>>("postActivity");
  }
  PostResult postComment(OptionalText activityId, PostContent content) override {
    return unstubbed<std::shared_ptr<sdk::activities::ActivityPost>>("postComment");
  }
  // One operation serves both directions, so an override has to look at isLiked to tell a like
  // from its withdrawal.
  PostResult likeActivity(OptionalText activityId, bool isLiked) override {
    return unstubbed<std::shared_ptr<sdk::activities::ActivityPost>>("likeActivity");
  }
  Observable<List<sdk::activities::PostAuthor>> getActivityLikers(OptionalText activityId, int32_t offset,
                                                                   int32_t limit) override {
    return unstubbed<List<sdk::activities::PostAuthor>>("getActivityLikers");
  }
  Observable<Void> reportActivity(OptionalText activityId, sdk::activities::ReportingReason reason) override {
    return unstubbed<Void>("reportActivity");
  }
  Observable<Void> deleteActivity(OptionalText activityId) override { return unstubbed<Void>("deleteActivity"); }
  Observable<std::vector<std::string>> findTags(std::shared_ptr<sdk::activities::TagsQuery> query) override {
    return unstubbed<std::vector<std::string>>("findTags");
  }
  Observable<Void> trackAnalyticsEvents(std::shared_ptr<SuperProperties> superProperties,
                                        sdk::internal::analytics::AnalyticsEventList events) override {
    return unstubbed<Void>("trackAnalyticsEvents");
  }
  Observable<std::vector<sdk::internal::generated::thrifty::THReceiptOld>> parseLocalPurchaseReceipt(
      Bytes receiptData) override {
    return unstubbed<std::vector<sdk::internal::generated::thrifty::THReceiptOld>>("parseLocalPurchaseReceipt");
  }
  Observable<sdk::internal::generated::thrifty::THReceipt> validatePurchaseReceipts(Bytes receiptData,
                                                                                    Bytes receiptSignatureData,
                                                                                    OptionalText checkpoint) override {
    return unstubbed<sdk::internal::generated::thrifty::THReceipt>("validatePurchaseReceipts");
  }
  // iosSandbox has three states: none, false and true. An override should record the optional
  // itself, since reducing it to a bool would merge none with false.
  Observable<Void> registerPushTarget(OptionalText token, OptionalText language, OperationSystem platform,
                                      std::optional<bool> iosSandbox) override {
    return unstubbed<Void>("registerPushTarget");
  }
  Observable<Void> setNotificationsRead(OptionalTexts notificationIds, bool read) override {
    return unstubbed<Void>("setNotificationsRead");
  }
  // Remembers nothing for isPushNotificationsEnabled. A test that sets the value and reads it back
  // has to override both and keep the flag itself.
  Observable<Void> setPushNotificationsEnabled(bool isEnabled) override {
    return unstubbed<Void>("setPushNotificationsEnabled");
  }
  Observable<bool> isPushNotificationsEnabled() override { return unstubbed<bool>("isPushNotificationsEnabled"); }
  Observable<List<sdk::pushnotifications::Notification>> getNotifications(
      std::shared_ptr<sdk::pushnotifications::NotificationsQuery> query) override {
    return unstubbed<List<sdk::pushnotifications::Notification>>("getNotifications");
  }
  Observable<int32_t> getNotificationsCount(
      std::shared_ptr<sdk::pushnotifications::NotificationsCountQuery> query) override {
    return unstubbed<int32_t>("getNotificationsCount");
  }
  Observable<std::shared_ptr<sdk::pushnotifications::NotificationsSummary>> sendNotification(
      OptionalTexts recipients, std::shared_ptr<sdk::pushnotifications::NotificationContent> content) override {
    return unstubbed<std::shared_ptr<sdk::pushnotifications::NotificationsSummary>>("sendNotification");
  }

 protected:
  // Protected, so a derived override can also call it for arguments its test does not expect.
  // `operation` must be a non-null, terminated string. It is typed by hand at each call, so
  // renaming an operation means changing its text too.
  template <class T>
  static Observable<T> unstubbed(const char* operation) {
    // The exception is made at the call, not at subscription, and keeps its RuntimeException type
    // when rethrown from the pointer. The std::string conversion is needed because two C strings
    // cannot be joined with +. For example, "findTags" becomes "findTags is not stubbed".
    return Observable<T>::error(std::make_exception_ptr(
        sdk::internal::core::exception::RuntimeException(std::string(operation) + " is not stubbed")));
  }
};

}  // namespace tellovant::test_support
