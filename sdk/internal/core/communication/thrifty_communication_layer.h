// The CommunicationLayer over the Thrift service client. Each operation only describes its call (a
// Call: log name, logged parameters, body, mapper) and hands it to one pipeline, makeCall, which makes
// the lazy stream: a fresh client from the factory per attempt, the call, the reply log, the mapping,
// the failure log, and retries on time-outs (3, one second apart) and on an expired session (up to 3
// re-authentications). The layer keeps no per-call state and holds only immutable references, so its
// operations may be called from any thread; each call runs on the thread that subscribes it.
//
// The pipeline and the session and user operations are defined in thrifty_communication_layer.cpp; the
// operations of each other feature in thrifty_communication_layer_<feature>.cpp, over the helpers of
// thrifty_call_pipeline.h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sdk/internal/core/communication/call.h"
#include "sdk/internal/core/communication/communication_layer.h"
#include "sdk/internal/core/communication/core_session_repo_holder.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/func/invalid_session_handler_func.h"
#include "sdk/internal/core/network/olvex_client_factory.h"

namespace tellovant::sdk::internal::core::communication {

class ThriftyCommunicationLayer final : public CommunicationLayer {
 public:
  using Client = std::shared_ptr<generated::thrifty::OlvexSync>;

  // The reply mappers of the user operations: each converts one wire record with the user converters.
  // They hold no state.
  class PrivateUserMapper final
      : public functional::Func1<generated::thrifty::THPrivateUser, std::shared_ptr<usermanagement::PrivateUser>> {
   public:
    std::shared_ptr<usermanagement::PrivateUser> call(generated::thrifty::THPrivateUser reply) override;
  };
  class PublicUserMapper final
      : public functional::Func1<generated::thrifty::THPublicUser, std::shared_ptr<usermanagement::PublicUser>> {
   public:
    std::shared_ptr<usermanagement::PublicUser> call(generated::thrifty::THPublicUser reply) override;
  };
  class UserReferenceMapper final
      : public functional::Func1<generated::thrifty::THUserReference, std::shared_ptr<usermanagement::UserReference>> {
   public:
    std::shared_ptr<usermanagement::UserReference> call(generated::thrifty::THUserReference reply) override;
  };
  // A new map with the server's keys, each holding its converted user.
  class PublicUsersMapMapper final
      : public functional::Func1<std::unordered_map<std::string, generated::thrifty::THPublicUser>, PublicUsersByKey> {
   public:
    PublicUsersByKey call(std::unordered_map<std::string, generated::thrifty::THPublicUser> reply) override;
  };

  // The reply mapper of the feed operations that give posts: converts one post with
  // ActivitiesThriftyConverter. It holds no state.
  class ActivityPostMapper final
      : public functional::Func1<generated::thrifty::THActivityPost, std::shared_ptr<activities::ActivityPost>> {
   public:
    std::shared_ptr<activities::ActivityPost> call(generated::thrifty::THActivityPost reply) override;
  };

  // A Func1 from a list to a new list of the same size holding `map` of each element, in order.
  template <class T, class U>
  class MapListFunc : public functional::Func1<std::vector<T>, std::vector<U>> {
   public:
    std::vector<U> call(std::vector<T> list) override {
      std::vector<U> mapped;
      mapped.reserve(list.size());
      for (auto& element : list) mapped.push_back(map(std::move(element)));
      return mapped;
    }

   protected:
    virtual U map(T element) = 0;
  };

  // Both are required (NullPointerException naming the missing one).
  ThriftyCommunicationLayer(std::shared_ptr<network::OlvexClientFactory> olvexClientFactory,
                            std::shared_ptr<CoreSessionRepoHolder> sessionRepoHolder);
  ThriftyCommunicationLayer(const ThriftyCommunicationLayer&) = delete;
  ThriftyCommunicationLayer& operator=(const ThriftyCommunicationLayer&) = delete;

  static auto injection() {
    return component::describe<ThriftyCommunicationLayer>().injectConstructor(
        component::param<network::OlvexClientFactory>(), component::param<CoreSessionRepoHolder>());
  }

  Observable<std::shared_ptr<usermanagement::AuthResponse>> authenticateSdk(
      std::shared_ptr<usermanagement::AuthRequest> request) override;
  Observable<Void> updateSession(std::shared_ptr<SuperProperties> superProperties) override;
  PrivateUserResult updateUser(std::shared_ptr<usermanagement::UserUpdateInternal> update) override;
  PrivateUserResult addIdentity(std::shared_ptr<usermanagement::AuthIdentity> identity) override;
  PrivateUserResult removeIdentity(OptionalText providerId) override;
  PrivateUserResult getPrivateUser(std::shared_ptr<usermanagement::AuthIdentity> identity) override;
  Observable<List<usermanagement::UserReference>> findUsers(std::shared_ptr<usermanagement::UsersQuery> query) override;
  Observable<std::shared_ptr<usermanagement::PublicUser>> getPublicUserById(OptionalText userId) override;
  Observable<PublicUsersByKey> getPublicUsersByAuthIdentities(OptionalText providerId,
                                                              OptionalTexts providerUserIds) override;
  Observable<int32_t> addFriend(OptionalText userId) override;
  Observable<int32_t> addFriendsByAuthIdentities(OptionalText providerId, OptionalTexts providerUserIds) override;
  Observable<int32_t> removeFriend(OptionalText userId) override;
  Observable<int32_t> removeFriendsByAuthIdentities(OptionalText providerId, OptionalTexts providerUserIds) override;
  Observable<int32_t> setFriends(OptionalTexts userIds) override;
  Observable<int32_t> setFriendsByAuthIdentities(OptionalText providerId, OptionalTexts providerUserIds) override;
  Observable<bool> isFriend(OptionalText userId) override;
  Observable<int32_t> getFriendsCount() override;
  Observable<List<usermanagement::PublicUser>> getFriends(int32_t offset, int32_t limit) override;
  Observable<List<socialgraph::SuggestedFriend>> getSuggestedFriends(int32_t offset, int32_t limit) override;
  Observable<List<usermanagement::UserReference>> getFriendsReferences() override;
  Observable<std::shared_ptr<invites::InviteChannelsDescriptor>> getInviteChannels() override;
  Observable<std::shared_ptr<invites::InviteLinkDescriptor>> createInviteUrl(
      OptionalText channelId, std::shared_ptr<const invites::LinkParams> linkParams) override;
  Observable<std::shared_ptr<invites::ReferralData>> processAppOpen(
      std::shared_ptr<Fingerprint> fingerprint, bool isNewInstall, const invites::ReferrersBySource& referrers,
      std::shared_ptr<const std::unordered_map<std::string, std::string>> deviceInfo) override;
  Observable<List<invites::ReferredUser>> getReferredUsers() override;
  Observable<Posts> getStickyActivities(OptionalText feed) override;
  Observable<Posts> getActivities(OptionalText feed, std::shared_ptr<activities::ActivitiesQuery> query) override;
  Observable<Posts> getComments(OptionalText activityId, std::shared_ptr<activities::ActivitiesQuery> query) override;
  PostResult getActivity(OptionalText activityId) override;
  PostResult postActivity(OptionalText feed, PostContent content) override;
  PostResult postComment(OptionalText activityId, PostContent content) override;
  PostResult likeActivity(OptionalText activityId, bool isLiked) override;
  Observable<List<activities::PostAuthor>> getActivityLikers(OptionalText activityId, int32_t offset,
                                                              int32_t limit) override;
  Observable<Void> reportActivity(OptionalText activityId, activities::ReportingReason reason) override;
  Observable<Void> deleteActivity(OptionalText activityId) override;
  Observable<std::vector<std::string>> findTags(std::shared_ptr<activities::TagsQuery> query) override;
  Observable<Void> trackAnalyticsEvents(std::shared_ptr<SuperProperties> superProperties,
                                        analytics::AnalyticsEventList events) override;
  Observable<std::vector<generated::thrifty::THReceiptOld>> parseLocalPurchaseReceipt(Bytes receiptData) override;
  Observable<generated::thrifty::THReceipt> validatePurchaseReceipts(Bytes receiptData, Bytes receiptSignatureData,
                                                                     OptionalText checkpoint) override;
  Observable<Void> registerPushTarget(OptionalText token, OptionalText language, OperationSystem platform,
                                      std::optional<bool> iosSandbox) override;
  Observable<Void> setNotificationsRead(OptionalTexts notificationIds, bool read) override;
  Observable<Void> setPushNotificationsEnabled(bool isEnabled) override;
  Observable<bool> isPushNotificationsEnabled() override;
  Observable<List<pushnotifications::Notification>> getNotifications(
      std::shared_ptr<pushnotifications::NotificationsQuery> query) override;
  Observable<int32_t> getNotificationsCount(std::shared_ptr<pushnotifications::NotificationsCountQuery> query) override;
  Observable<std::shared_ptr<pushnotifications::NotificationsSummary>> sendNotification(
      OptionalTexts recipients, std::shared_ptr<pushnotifications::NotificationContent> content) override;

  // The current session id, read now: absent when the holder gives no repository. Whatever the holder
  // raises (no session scope yet) passes through.
  std::optional<std::string> getSessionId() const;

  // True for a server-reported failure that contains NO_REFERRER_MATCH (102).
  static std::shared_ptr<ApiErrorPredicate> isNoReferrerMatch();

  // A list mapper applying `mapper` to each element.
  template <class T, class U>
  static std::shared_ptr<MapListFunc<T, U>> each(std::shared_ptr<functional::Func1<T, U>> mapper) {
    class Each final : public MapListFunc<T, U> {
     public:
      explicit Each(std::shared_ptr<functional::Func1<T, U>> m) : mapper_(std::move(m)) {}

     protected:
      U map(T element) override { return mapper_->call(std::move(element)); }

     private:
      std::shared_ptr<functional::Func1<T, U>> mapper_;
    };
    if (!mapper) throw exception::NullPointerException(std::string("mapper can not be null"));
    return std::make_shared<Each>(std::move(mapper));
  }

 private:
  // Logs "Calling ..." now and returns the call's lazy stream with logging, mapping and retries.
  template <class R, class C>
  Observable<C> makeCall(const Call<R, C>& call) const;
  // A new client from `factory`; the factory's failure is logged and raised as a TellovantException.
  static Client createOlvexClient(network::OlvexClientFactory& factory);
  // The call of a server function that takes the session id and one record (`wire`, logged under
  // `param`) and answers with the current user, mapped by PrivateUserMapper.
  template <class W>
  PrivateUserResult makePrivateUserCall(std::string_view method, std::string param,
                                        std::shared_ptr<const W> wire,
                                        generated::thrifty::THPrivateUser (generated::thrifty::OlvexSync::*function)(
                                            generated::thrifty::Arg<std::string>, generated::thrifty::Arg<W>)) const;

  const std::shared_ptr<network::OlvexClientFactory> olvexClientFactory_;
  const std::shared_ptr<CoreSessionRepoHolder> sessionRepoHolder_;
  // The calls' expired-session policies, whose collaborators are resolved once rather than per call.
  const std::shared_ptr<func::InvalidSessionHandlerFunc::Factory> sessionPolicies_ =
      std::make_shared<func::InvalidSessionHandlerFunc::Factory>();
};

}  // namespace tellovant::sdk::internal::core::communication
