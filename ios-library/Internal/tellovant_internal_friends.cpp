// The bridge's operations for friends and other users.
#include <utility>

#include "ios-library/Internal/Utils/tellovant_callbacks.h"
#include "ios-library/Internal/tellovant_internal.h"
#include "ios-library/UserManagement/tellovant_user_shared.h"
#include "sdk/tellovant_shared.h"

namespace tellovant::ios {

namespace {

// For results that have the same type in the core and in the bridge. T is deduced from the success
// block: int32_t for addFriend, bool for isFriend. Changing the type of an operation's Result
// therefore changes the callback handed to the core, with no other edit here.
template <class T>
auto valueCallback(TellovantResultBlock<T> success, TellovantErrorBlock failure) {
  return TellovantSharedCallback<T>::callbackWithSuccess(std::move(success), std::move(failure));
}

}  // namespace

void TellovantInternal::addFriend(Text userId, Result<int32_t> success, Failure failure) {
  // The lambda works on the parameters by reference and moves from them, so it must run within
  // this call and at most once.
  executionPolicy_->run(
      [&] {
        // The checks stand before the moves, as a moved-from id or block could no longer be
        // judged. The id is looked at before the blocks.
        checkNotNil(userId, "UserID");
        checkBlocks(success, failure);
        // failure is copied rather than moved, since run holds on to the same block for its own
        // use.
        shared().addFriend(std::move(userId), valueCallback(std::move(success), failure));
      },
      failure);
}

// Adds by a provider's user ids rather than by the library's own. The host gives the ids first and
// the provider second, while the core takes the provider first, so the two swap places in the
// call.
void TellovantInternal::addFriendsWithIds(Ids providerUserIds, Text providerId, Result<int32_t> success,
                                          Failure failure) {
  executionPolicy_->run(
      [&] {
        checkNotNil(providerUserIds, "ProviderUserIds");
        checkNotNil(providerId, "ProviderId");
        checkBlocks(success, failure);
        shared().addFriendsByAuthIdentities(std::move(providerId), std::move(providerUserIds),
                                            valueCallback(std::move(success), failure));
      },
      failure);
}

// Mirrors addFriend: same checks, same order, and an int32_t result passed through valueCallback
// unchanged.
void TellovantInternal::removeFriend(Text userId, Result<int32_t> success, Failure failure) {
  executionPolicy_->run(
      [&] {
        checkNotNil(userId, "UserID");
        checkBlocks(success, failure);
        shared().removeFriend(std::move(userId), valueCallback(std::move(success), failure));
      },
      failure);
}

// Mirrors addFriendsWithIds, including the swap of provider and ids on the way to the core.
void TellovantInternal::removeFriendsWithIds(Ids providerUserIds, Text providerId, Result<int32_t> success,
                                             Failure failure) {
  executionPolicy_->run(
      [&] {
        checkNotNil(providerUserIds, "ProviderUserIds");
        checkNotNil(providerId, "ProviderId");
        checkBlocks(success, failure);
        shared().removeFriendsByAuthIdentities(std::move(providerId), std::move(providerUserIds),
                                               valueCallback(std::move(success), failure));
      },
      failure);
}

// This overload takes user ids with no provider; the presence of providerId selects the other one.
// Success carries no value here, unlike adding and removing, which deliver an int32_t.
void TellovantInternal::setFriendsWithIds(Ids userIds, TellovantBlock success, Failure failure) {
  executionPolicy_->run(
      [&] {
        checkNotNil(userIds, "UserIds");
        checkBlocks(success, failure);
        shared().setFriends(std::move(userIds),
                            TellovantCompletionCallback::callbackWithSuccess(std::move(success), failure));
      },
      failure);
}

// The provider variant: both the ids and the provider are required, and they are passed to the
// core in reverse order.
void TellovantInternal::setFriendsWithIds(Ids providerUserIds, Text providerId, TellovantBlock success,
                                          Failure failure) {
  executionPolicy_->run(
      [&] {
        checkNotNil(providerUserIds, "ProviderUserIds");
        checkNotNil(providerId, "ProviderId");
        checkBlocks(success, failure);
        // Uses the completion callback instead of valueCallback, because the success block takes
        // no argument from which a result type could be deduced.
        shared().setFriendsByAuthIdentities(
            std::move(providerId), std::move(providerUserIds),
            TellovantCompletionCallback::callbackWithSuccess(std::move(success), failure));
      },
      failure);
}

void TellovantInternal::isFriend(Text userId, Result<bool> success, Failure failure) {
  executionPolicy_->run(
      [&] {
        checkNotNil(userId, "UserID");
        checkBlocks(success, failure);
        // The answer arrives through success as a bool. A false is a normal result and does not go
        // to failure.
        shared().isFriend(std::move(userId), valueCallback(std::move(success), failure));
      },
      failure);
}

void TellovantInternal::friendsCountWithSuccess(Result<int32_t> success, Failure failure) {
  executionPolicy_->run(
      [&] {
        // With no other argument to check, the two blocks are the only precondition.
        checkBlocks(success, failure);
        shared().getFriendsCount(valueCallback(std::move(success), failure));
      },
      failure);
}

// offset and limit go to the core as given; no range is enforced at this level. Users are mapped
// to the bridge type named in mapListTo, which has to agree with the element type of success.
void TellovantInternal::friendsWithOffset(int32_t offset, int32_t limit, Result<List<TellovantPublicUser>> success,
                                          Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        shared().getFriends(offset, limit,
                            TellovantMapperCallback::mapListTo<TellovantPublicUser>(std::move(success), failure));
      },
      failure);
}

// Pages like friendsWithOffset, but the elements are TellovantSuggestedFriend, so the mapping
// names that type instead of TellovantPublicUser.
void TellovantInternal::suggestedFriendsWithOffset(int32_t offset, int32_t limit,
                                                   Result<List<TellovantSuggestedFriend>> success, Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        shared().getSuggestedFriends(
            offset, limit, TellovantMapperCallback::mapListTo<TellovantSuggestedFriend>(std::move(success), failure));
      },
      failure);
}

// Takes no offset or limit, so there is no paging at this level. The elements are
// TellovantUserReference, not the TellovantPublicUser that friendsWithOffset delivers.
void TellovantInternal::friendsReferencesWithSuccess(Result<List<TellovantUserReference>> success, Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        shared().getFriendsReferences(
            TellovantMapperCallback::mapListTo<TellovantUserReference>(std::move(success), failure));
      },
      failure);
}

// Looks up by the library's own user id. The id isn't checked here, unlike in the provider
// overload below; it is passed on as it came.
void TellovantInternal::userWithId(Text userId, Result<std::shared_ptr<TellovantPublicUser>> success, Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        shared().getUserById(std::move(userId), TellovantPublicUserCallback(std::move(success), failure));
      },
      failure);
}

void TellovantInternal::userWithId(Text providerUserId, Text providerId,
                                   Result<std::shared_ptr<TellovantPublicUser>> success, Failure failure) {
  executionPolicy_->run(
      [&] {
        checkNotNil(providerUserId, "Provider user id");
        checkNotNil(providerId, "Provider id");
        checkBlocks(success, failure);
        // Both ids are of type Text, so the compiler would not notice if they were exchanged. The
        // core expects the provider first, the reverse of this method's parameters.
        shared().getUserByAuthIdentity(std::move(providerId), std::move(providerUserId),
                                       TellovantPublicUserCallback(std::move(success), failure));
      },
      failure);
}

// Delivers a map from string to user instead of a list, so it needs the dictionary callback where
// the list operations use mapListTo.
void TellovantInternal::usersWithIds(Ids providerUserIds, Text providerId,
                                     Result<std::map<std::string, std::shared_ptr<TellovantPublicUser>>> success,
                                     Failure failure) {
  executionPolicy_->run(
      [&] {
        checkNotNil(providerUserIds, "Provider user id");
        checkNotNil(providerId, "Provider id");
        checkBlocks(success, failure);
        shared().getUsersByAuthIdentities(std::move(providerId), std::move(providerUserIds),
                                          TellovantPublicUsersDictionaryCallback(std::move(success), failure));
      },
      failure);
}

// Here failure comes before success in the parameter list, the reverse of the other operations.
// Inside, checkBlocks and mapListTo still take success first, so keep the two orders apart when
// editing.
void TellovantInternal::findUsers(std::shared_ptr<TellovantUsersQuery> query, Failure failure,
                                  Result<List<TellovantUserReference>> success) {
  executionPolicy_->run(
      [&] {
        // Protects the dereference of query in the core call.
        checkNotNil(query, "Query");
        checkBlocks(success, failure);
        shared().findUsers(query->shared().query,
                           TellovantMapperCallback::mapListTo<TellovantUserReference>(std::move(success), failure));
      },
      failure);
}

}  // namespace tellovant::ios
