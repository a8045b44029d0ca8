/*
 * Passes the host's calls about the current user on to the object that Tellovant::internal()
 * returns, and keeps no state of its own. Each method asks for that object afresh and dereferences
 * it at once, so internal() must return a usable object whenever one of them is called. Simple
 * reads return their answer directly, while changes and friend or notification requests report
 * through the success and failure blocks they are given. Strings, blocks and shared pointers are
 * moved along, so a parameter must not be used again after the forwarding call.
 */
#include <tellovant/tellovant_user.h>

#include <utility>

#include <tellovant/tellovant_sdk.h>

#include "ios-library/Internal/tellovant_internal.h"

namespace tellovant {

// The result is the internal object's own answer, passed back unchanged, and so is that of
// removeOnUserChangedHandler.
bool TellovantUser::setOnUserChangedHandler(TellovantBlock handler) {
  return Tellovant::internal()->setOnUserChangedHandler(std::move(handler));
}

bool TellovantUser::removeOnUserChangedHandler() { return Tellovant::internal()->removeOnUserChangedHandler(); }

// Moving the pointer hands over this reference without copying the update. A host that kept its
// own pointer still shares the same object.
void TellovantUser::updateDetails(std::shared_ptr<TellovantUserUpdate> update, TellovantBlock success,
                                  TellovantErrorBlock failure) {
  Tellovant::internal()->updateDetails(std::move(update), std::move(success), std::move(failure));
}

// The value comes before the key, and that order is kept in the forwarded call. Both are Text, so
// swapping them would compile without complaint.
void TellovantUser::setPublicPropertyValue(Text value, Text key, TellovantBlock success, TellovantErrorBlock failure) {
  Tellovant::internal()->setPublicPropertyValue(std::move(value), std::move(key), std::move(success), std::move(failure));
}

// Takes its arguments in the same order as setPublicPropertyValue; only the forwarded name decides
// whether the property is public or private, so the two bodies must not be mixed up.
void TellovantUser::setPrivatePropertyValue(Text value, Text key, TellovantBlock success, TellovantErrorBlock failure) {
  Tellovant::internal()->setPrivatePropertyValue(std::move(value), std::move(key), std::move(success), std::move(failure));
}

void TellovantUser::removePublicPropertyForKey(Text key, TellovantBlock success, TellovantErrorBlock failure) {
  Tellovant::internal()->removePublicPropertyForKey(std::move(key), std::move(success), std::move(failure));
}

void TellovantUser::removePrivatePropertyForKey(Text key, TellovantBlock success, TellovantErrorBlock failure) {
  Tellovant::internal()->removePrivatePropertyForKey(std::move(key), std::move(success), std::move(failure));
}

// Answers through the return value, without blocks, as do the private check and the two value
// getters that follow.
bool TellovantUser::hasPublicPropertyForKey(Text key) { return Tellovant::internal()->hasPublicPropertyForKey(std::move(key)); }

bool TellovantUser::hasPrivatePropertyForKey(Text key) { return Tellovant::internal()->hasPrivatePropertyForKey(std::move(key)); }

TellovantUser::Text TellovantUser::publicPropertyValueForKey(Text key) {
  return Tellovant::internal()->publicPropertyValueForKey(std::move(key));
}

TellovantUser::Text TellovantUser::privatePropertyValueForKey(Text key) {
  return Tellovant::internal()->privatePropertyValueForKey(std::move(key));
}

TellovantDictionary TellovantUser::allPublicProperties() { return Tellovant::internal()->allPublicProperties(); }

TellovantDictionary TellovantUser::allPrivateProperties() { return Tellovant::internal()->allPrivateProperties(); }

TellovantUser::Text TellovantUser::userId() { return Tellovant::internal()->userId(); }

TellovantUser::Text TellovantUser::displayName() { return Tellovant::internal()->displayName(); }

void TellovantUser::setDisplayName(Text displayName, TellovantBlock success, TellovantErrorBlock failure) {
  Tellovant::internal()->setDisplayName(std::move(displayName), std::move(success), std::move(failure));
}

TellovantUser::Text TellovantUser::avatarUrl() { return Tellovant::internal()->avatarUrl(); }

// Takes the avatar as a URL, whereas setAvatar takes the image itself.
void TellovantUser::setAvatarUrl(Text avatarUrl, TellovantBlock success, TellovantErrorBlock failure) {
  Tellovant::internal()->setAvatarUrl(std::move(avatarUrl), std::move(success), std::move(failure));
}

// The image is shared as const, so the code that receives it cannot alter the host's picture
// through this pointer.
void TellovantUser::setAvatar(std::shared_ptr<const Image> avatar, TellovantBlock success,
                              TellovantErrorBlock failure) {
  Tellovant::internal()->setAvatar(std::move(avatar), std::move(success), std::move(failure));
}

bool TellovantUser::isAnonymous() { return Tellovant::internal()->isAnonymous(); }

// Has three outcomes instead of two: the conflict block stands between success and failure and
// receives a TellovantConflictUser. Keep this order when forwarding.
void TellovantUser::addAuthIdentity(std::shared_ptr<TellovantAuthIdentity> identity, TellovantBlock success,
                                    TellovantResultBlock<std::shared_ptr<TellovantConflictUser>> conflict,
                                    TellovantErrorBlock failure) {
  Tellovant::internal()->addAuthIdentity(std::move(identity), std::move(success), std::move(conflict), std::move(failure));
}

void TellovantUser::removeAuthIdentityWithProviderId(Text providerId, TellovantBlock success,
                                                     TellovantErrorBlock failure) {
  Tellovant::internal()->removeAuthIdentityWithProviderId(std::move(providerId), std::move(success), std::move(failure));
}

// Takes an identity like addAuthIdentity but has no conflict block, so the host hears only of
// success or failure.
void TellovantUser::switchUserToIdentity(std::shared_ptr<TellovantAuthIdentity> identity, TellovantBlock success,
                                         TellovantErrorBlock failure) {
  Tellovant::internal()->switchUserToIdentity(std::move(identity), std::move(success), std::move(failure));
}

TellovantDictionary TellovantUser::authIdentities() { return Tellovant::internal()->authIdentities(); }

// The one method whose internal counterpart has a different name, resetUserWithSuccess.
void TellovantUser::resetWithSuccess(TellovantBlock success, TellovantErrorBlock failure) {
  Tellovant::internal()->resetUserWithSuccess(std::move(success), std::move(failure));
}

// The success block takes an int32_t rather than nothing; the number comes from the internal call
// and is not touched here.
void TellovantUser::addFriend(Text userId, TellovantResultBlock<int32_t> success, TellovantErrorBlock failure) {
  Tellovant::internal()->addFriend(std::move(userId), std::move(success), std::move(failure));
}

// The ids are read together with providerId, whereas addFriend takes a single user id and no
// provider.
void TellovantUser::addFriendsWithIds(Ids providerUserIds, Text providerId, TellovantResultBlock<int32_t> success,
                                      TellovantErrorBlock failure) {
  Tellovant::internal()->addFriendsWithIds(std::move(providerUserIds), std::move(providerId), std::move(success), std::move(failure));
}

void TellovantUser::removeFriend(Text userId, TellovantResultBlock<int32_t> success, TellovantErrorBlock failure) {
  Tellovant::internal()->removeFriend(std::move(userId), std::move(success), std::move(failure));
}

void TellovantUser::removeFriendsWithIds(Ids providerUserIds, Text providerId, TellovantResultBlock<int32_t> success,
                                         TellovantErrorBlock failure) {
  Tellovant::internal()->removeFriendsWithIds(std::move(providerUserIds), std::move(providerId), std::move(success),
                                std::move(failure));
}

// The answer arrives in the success block as a bool, so false there is a valid answer and not a
// failure.
void TellovantUser::isFriend(Text userId, TellovantResultBlock<bool> success, TellovantErrorBlock failure) {
  Tellovant::internal()->isFriend(std::move(userId), std::move(success), std::move(failure));
}

void TellovantUser::friendsCountWithSuccess(TellovantResultBlock<int32_t> success, TellovantErrorBlock failure) {
  Tellovant::internal()->friendsCountWithSuccess(std::move(success), std::move(failure));
}

// Offset and limit are both int32_t and go on unchanged in this order: a call with 20 and 10
// arrives as offset 20, limit 10. No range is enforced at this level.
void TellovantUser::friendsWithOffset(int32_t offset, int32_t limit,
                                      TellovantResultBlock<std::vector<std::shared_ptr<TellovantPublicUser>>> success,
                                      TellovantErrorBlock failure) {
  Tellovant::internal()->friendsWithOffset(offset, limit, std::move(success), std::move(failure));
}

// Pages like friendsWithOffset, but delivers TellovantSuggestedFriend objects, which also offer
// mutualFriendsCount.
void TellovantUser::suggestedFriendsWithOffset(
    int32_t offset, int32_t limit, TellovantResultBlock<std::vector<std::shared_ptr<TellovantSuggestedFriend>>> success,
    TellovantErrorBlock failure) {
  Tellovant::internal()->suggestedFriendsWithOffset(offset, limit, std::move(success), std::move(failure));
}

// Takes no offset or limit and delivers references, which offer an id, a display name and an
// avatar URL instead of a whole public user.
void TellovantUser::friendsReferencesWithSuccess(
    TellovantResultBlock<std::vector<std::shared_ptr<TellovantUserReference>>> success, TellovantErrorBlock failure) {
  Tellovant::internal()->friendsReferencesWithSuccess(std::move(success), std::move(failure));
}

// This overload is chosen when no provider id is passed; the next one takes the provider id as its
// second argument and forwards it with the ids.
void TellovantUser::setFriendsWithIds(Ids userIds, TellovantBlock success, TellovantErrorBlock failure) {
  Tellovant::internal()->setFriendsWithIds(std::move(userIds), std::move(success), std::move(failure));
}

void TellovantUser::setFriendsWithIds(Ids providerUserIds, Text providerId, TellovantBlock success,
                                      TellovantErrorBlock failure) {
  Tellovant::internal()->setFriendsWithIds(std::move(providerUserIds), std::move(providerId), std::move(success), std::move(failure));
}

// The query is passed by pointer and not copied, so a host that keeps its own pointer and calls a
// setter later changes the very object handed over here.
void TellovantUser::notificationsWithQuery(
    std::shared_ptr<TellovantNotificationsQuery> query,
    TellovantResultBlock<std::vector<std::shared_ptr<TellovantNotification>>> success, TellovantErrorBlock failure) {
  Tellovant::internal()->notificationsWithQuery(std::move(query), std::move(success), std::move(failure));
}

// Takes its own query class, which can be narrowed by type but has no filter or limit setter.
void TellovantUser::notificationsCountWithQuery(std::shared_ptr<TellovantNotificationsCountQuery> query,
                                                TellovantResultBlock<int32_t> success, TellovantErrorBlock failure) {
  Tellovant::internal()->notificationsCountWithQuery(std::move(query), std::move(success), std::move(failure));
}

// One flag carries the wanted state for all the given ids, so the same method serves both
// directions.
void TellovantUser::setNotificationsRead(Ids notificationIds, bool read, TellovantBlock success,
                                         TellovantErrorBlock failure) {
  Tellovant::internal()->setNotificationsRead(std::move(notificationIds), read, std::move(success), std::move(failure));
}

void TellovantUser::setPushNotificationsEnabled(bool enabled, TellovantBlock success, TellovantErrorBlock failure) {
  Tellovant::internal()->setPushNotificationsEnabled(enabled, std::move(success), std::move(failure));
}

// Unlike isAnonymous, this delivers its bool through the success block, so a failed request can be
// told apart from a disabled setting.
void TellovantUser::isPushNotificationsEnabledWithSuccess(TellovantResultBlock<bool> success,
                                                          TellovantErrorBlock failure) {
  Tellovant::internal()->isPushNotificationsEnabledWithSuccess(std::move(success), std::move(failure));
}

// The success block receives a summary object, the kind makeNotificationsSummary fills with the
// number of successful sends.
void TellovantUser::sendNotification(Ids userIds, std::shared_ptr<TellovantNotificationContent> content,
                                     TellovantResultBlock<std::shared_ptr<TellovantNotificationsSummary>> success,
                                     TellovantErrorBlock failure) {
  Tellovant::internal()->sendNotification(std::move(userIds), std::move(content), std::move(success), std::move(failure));
}

}  // namespace tellovant
