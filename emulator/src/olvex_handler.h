// The emulator's implementation of the API service, served through the generated processor: the
// session, users and friends functions answer from EmulatorState, the other features' functions from
// their stores, which hold the behaviour. The functions of each feature are defined in
// olvex_handler_<feature>.cpp.
// Every function but echo and authenticateSdk first checks the session id (InvalidSession
// otherwise). Thread-safe as EmulatorState is.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "OlvexService.h"
#include "emulator/src/emulator_state.h"
#include "emulator/src/feature_stores.h"

namespace tellovant::emulator {

// Adapts the generated service interface to the emulator's own classes: the state and stores
// return their answers by value, and the handler moves them into the shape the interface asks for.
// It holds no data besides its two references, so what one call changes is kept in the state or a
// store and is there for the next. Every service method is an override, so a changed signature in
// the generated interface stops the build instead of leaving a method that is never called.
class OlvexHandler : public olvex::OlvexServiceIf {
 public:
  // `state` and `stores` must outlive the handler.
  OlvexHandler(EmulatorState& state, FeatureStores& stores) : state_(state), stores_(stores) {}
  // Copying is ruled out because a copy would refer to the same state and stores and so give no
  // independent emulator; assignment could not rebind the references in any case.
  OlvexHandler(const OlvexHandler&) = delete;
  OlvexHandler& operator=(const OlvexHandler&) = delete;

  // Needs neither a session nor the state, so it shows only that calls get through.
  void echo(std::string& result, const std::string& text) override;
  void authenticateSdk(olvex::THSdkAuthResponse& result, const olvex::THSdkAuthRequest& request) override;
  // The bool carries no failure: it is true whenever the call returns, and errors arrive as
  // exceptions.
  bool updateSession(const std::string& sessionId, const olvex::THSuperProperties& superProperties) override;
  // Like the other methods with a struct or container result, this one fills its first parameter,
  // and only once the state has answered.
  void updateUser(olvex::THPrivateUser& result, const std::string& sessionId, const olvex::THPrivateUser& request) override;
  void addIdentity(olvex::THPrivateUser& result, const std::string& sessionId, const olvex::THIdentity& identity) override;
  void removeIdentity(olvex::THPrivateUser& result, const std::string& sessionId, const olvex::THIdentity& identity) override;
  void getPrivateUserByIdentity(olvex::THPrivateUser& result, const std::string& sessionId, const olvex::THIdentity& identity) override;
  void getPublicUser(olvex::THPublicUser& result, const std::string& sessionId, const std::string& id) override;
  // The result is a std::map, so its entries are ordered by key, not by the order of providerIds.
  void getPublicUsersByIdentity(std::map<std::string, olvex::THPublicUser> & result, const std::string& sessionId, const std::string& provider, const std::vector<std::string> & providerIds) override;
  void findUsers(std::vector<olvex::THUserReference> & result, const std::string& sessionId, const olvex::THUsersQuery& query) override;
  // The int32_t results of the friend methods are the state's own numbers, passed on without
  // change.
  int32_t addFriend(const std::string& sessionId, const std::string& userId) override;
  int32_t addFriendsByIdentity(const std::string& sessionId, const std::string& provider, const std::vector<std::string> & providerIds) override;
  int32_t removeFriend(const std::string& sessionId, const std::string& userId) override;
  int32_t setFriends(const std::string& sessionId, const std::vector<std::string> & userIds) override;
  int32_t removeFriendsByIdentity(const std::string& sessionId, const std::string& provider, const std::vector<std::string> & providerIds) override;
  int32_t setFriendsByIdentity(const std::string& sessionId, const std::string& provider, const std::vector<std::string> & providerIds) override;
  bool isFriend(const std::string& sessionId, const std::string& userId) override;
  int32_t getFriendsCount(const std::string& sessionId) override;
  // A negative offset or limit is not stopped in the handler; the bounds reach the state as they
  // came.
  void getFriends(std::vector<olvex::THPublicUser> & result, const std::string& sessionId, const int32_t offset, const int32_t limit) override;
  void getSuggestedFriends(std::vector<olvex::THSuggestedFriend> & result, const std::string& sessionId, const int32_t offset, const int32_t limit) override;
  void getMentionFriends(std::vector<olvex::THUserReference> & result, const std::string& sessionId) override;
  // This method and the next three are answered by stores_.invites.
  void createInviteUrl(olvex::THCreateTokenResponse& result, const std::string& sessionId, const olvex::THCreateTokenRequest& request) override;
  void getInviteProviders(olvex::THInviteProviders& result, const std::string& sessionId) override;
  void processAppOpen(olvex::THTokenInfo& result, const std::string& sessionId, const olvex::THProcessAppOpenRequest& request) override;
  void getReferredUsers(std::vector<olvex::THPublicUser> & result, const std::string& sessionId) override;
  // From here to reportActivity the calls go to stores_.feeds, which receives the session id
  // together with the arguments.
  void getActivities(std::vector<olvex::THActivityPost> & result, const std::string& sessionId, const std::string& feed, const olvex::THActivitiesQuery& query) override;
  void getStickyActivities(std::vector<olvex::THActivityPost> & result, const std::string& sessionId, const std::string& feed) override;
  void getComments(std::vector<olvex::THActivityPost> & result, const std::string& sessionId, const std::string& activityId, const olvex::THActivitiesQuery& query) override;
  void findTags(std::vector<std::string> & result, const std::string& sessionId, const olvex::THTagsQuery& query) override;
  void getActivity(olvex::THActivityPost& result, const std::string& sessionId, const std::string& activityId) override;
  void postActivity(olvex::THActivityPost& result, const std::string& sessionId, const std::string& feed, const olvex::THActivityPostContent& activityPostContent) override;
  void postComment(olvex::THActivityPost& result, const std::string& sessionId, const std::string& activityId, const olvex::THActivityPostContent& activityPostContent) override;
  void likeActivity(olvex::THActivityPost& result, const std::string& sessionId, const std::string& activityId, const bool isLiked) override;
  void getActivityLikers(std::vector<olvex::THPostAuthor> & result, const std::string& sessionId, const std::string& activityId, const int32_t offset, const int32_t limit) override;
  // Unlike updateSession, this returns the store's own bool, so false is possible; reportActivity
  // does the same.
  bool deleteActivity(const std::string& sessionId, const std::string& activityId) override;
  bool reportActivity(const std::string& sessionId, const std::string& activityId, const int32_t reportingReason) override;
  // Answers true once the analytics store has taken the call; an exception is the only sign of
  // failure.
  bool trackAnalyticsEvents(const std::string& sessionId, const olvex::THSuperProperties& commonProperties, const std::vector<olvex::THAnalyticsBaseEvent> & events) override;
  // True here means only that the store's call returned. The same holds for
  // setPushNotificationsEnabled and setNotificationsStatus, whereas isPushNotificationsEnabled
  // returns a real answer from the store.
  bool registerPushTarget(const std::string& sessionId, const olvex::THPushTarget& pushTargetData) override;
  bool setPushNotificationsEnabled(const std::string& sessionId, const bool enabled) override;
  bool isPushNotificationsEnabled(const std::string& sessionId) override;
  void sendPushNotification(olvex::THNotificationsSummary& result, const std::string& sessionId, const olvex::THCustomNotification& notification) override;
  void getNotificationsList(std::vector<olvex::THNotification> & result, const std::string& sessionId, const olvex::THNotificationsQuery& query) override;
  bool setNotificationsStatus(const std::string& sessionId, const olvex::THNotificationsSetStatusParams& query) override;
  int32_t getNotificationsCount(const std::string& sessionId, const olvex::THNotificationsQuery& query) override;
  // Only reads the receipt: no checkpoint is issued or looked up, so repeated calls with one
  // receipt give the same list.
  void parseIAP(std::vector<olvex::THReceiptOld> & result, const std::string& sessionId, const std::string& receipt) override;
  // Changes the purchase store: transactions reported here are recorded under the checkpoint that
  // is returned, and passing that checkpoint next time leaves them out.
  void validateIAP(olvex::THReceipt& result, const std::string& sessionId, const std::string& receipt, const std::string& signature, const std::string& checkpoint) override;
 private:
  // Both are references, not copies, so code that holds the same objects, such as a test, sees
  // what the service calls changed.
  EmulatorState& state_;
  FeatureStores& stores_;
};

}  // namespace tellovant::emulator
