#include <tellovant/tellovant_user.h>

#include <utility>

#include "ios-library/Internal/tellovant_internal_holder.h"

namespace tellovant {

namespace {

ios::TellovantInternal& bridge() { return *ios::TellovantInternalHolder::internal(); }

}  // namespace

bool TellovantUser::setOnUserChangedHandler(TellovantBlock handler) {
  return bridge().setOnUserChangedHandler(std::move(handler));
}

bool TellovantUser::removeOnUserChangedHandler() { return bridge().removeOnUserChangedHandler(); }

void TellovantUser::updateDetails(std::shared_ptr<TellovantUserUpdate> update, TellovantBlock success,
                                  TellovantErrorBlock failure) {
  bridge().updateDetails(std::move(update), std::move(success), std::move(failure));
}

void TellovantUser::setPublicPropertyValue(Text value, Text key, TellovantBlock success, TellovantErrorBlock failure) {
  bridge().setPublicPropertyValue(std::move(value), std::move(key), std::move(success), std::move(failure));
}

void TellovantUser::setPrivatePropertyValue(Text value, Text key, TellovantBlock success, TellovantErrorBlock failure) {
  bridge().setPrivatePropertyValue(std::move(value), std::move(key), std::move(success), std::move(failure));
}

void TellovantUser::removePublicPropertyForKey(Text key, TellovantBlock success, TellovantErrorBlock failure) {
  bridge().removePublicPropertyForKey(std::move(key), std::move(success), std::move(failure));
}

void TellovantUser::removePrivatePropertyForKey(Text key, TellovantBlock success, TellovantErrorBlock failure) {
  bridge().removePrivatePropertyForKey(std::move(key), std::move(success), std::move(failure));
}

bool TellovantUser::hasPublicPropertyForKey(Text key) { return bridge().hasPublicPropertyForKey(std::move(key)); }

bool TellovantUser::hasPrivatePropertyForKey(Text key) { return bridge().hasPrivatePropertyForKey(std::move(key)); }

TellovantUser::Text TellovantUser::publicPropertyValueForKey(Text key) {
  return bridge().publicPropertyValueForKey(std::move(key));
}

TellovantUser::Text TellovantUser::privatePropertyValueForKey(Text key) {
  return bridge().privatePropertyValueForKey(std::move(key));
}

TellovantDictionary TellovantUser::allPublicProperties() { return bridge().allPublicProperties(); }

TellovantDictionary TellovantUser::allPrivateProperties() { return bridge().allPrivateProperties(); }

TellovantUser::Text TellovantUser::userId() { return bridge().userId(); }

TellovantUser::Text TellovantUser::displayName() { return bridge().displayName(); }

void TellovantUser::setDisplayName(Text displayName, TellovantBlock success, TellovantErrorBlock failure) {
  bridge().setDisplayName(std::move(displayName), std::move(success), std::move(failure));
}

TellovantUser::Text TellovantUser::avatarUrl() { return bridge().avatarUrl(); }

void TellovantUser::setAvatarUrl(Text avatarUrl, TellovantBlock success, TellovantErrorBlock failure) {
  bridge().setAvatarUrl(std::move(avatarUrl), std::move(success), std::move(failure));
}

void TellovantUser::setAvatar(std::shared_ptr<const Image> avatar, TellovantBlock success,
                              TellovantErrorBlock failure) {
  bridge().setAvatar(std::move(avatar), std::move(success), std::move(failure));
}

bool TellovantUser::isAnonymous() { return bridge().isAnonymous(); }

void TellovantUser::addAuthIdentity(std::shared_ptr<TellovantAuthIdentity> identity, TellovantBlock success,
                                    TellovantResultBlock<std::shared_ptr<TellovantConflictUser>> conflict,
                                    TellovantErrorBlock failure) {
  bridge().addAuthIdentity(std::move(identity), std::move(success), std::move(conflict), std::move(failure));
}

void TellovantUser::removeAuthIdentityWithProviderId(Text providerId, TellovantBlock success,
                                                     TellovantErrorBlock failure) {
  bridge().removeAuthIdentityWithProviderId(std::move(providerId), std::move(success), std::move(failure));
}

void TellovantUser::switchUserToIdentity(std::shared_ptr<TellovantAuthIdentity> identity, TellovantBlock success,
                                         TellovantErrorBlock failure) {
  bridge().switchUserToIdentity(std::move(identity), std::move(success), std::move(failure));
}

TellovantDictionary TellovantUser::authIdentities() { return bridge().authIdentities(); }

void TellovantUser::resetWithSuccess(TellovantBlock success, TellovantErrorBlock failure) {
  bridge().resetUserWithSuccess(std::move(success), std::move(failure));
}

void TellovantUser::addFriend(Text userId, TellovantResultBlock<int32_t> success, TellovantErrorBlock failure) {
  bridge().addFriend(std::move(userId), std::move(success), std::move(failure));
}

void TellovantUser::addFriendsWithIds(Ids providerUserIds, Text providerId, TellovantResultBlock<int32_t> success,
                                      TellovantErrorBlock failure) {
  bridge().addFriendsWithIds(std::move(providerUserIds), std::move(providerId), std::move(success), std::move(failure));
}

void TellovantUser::removeFriend(Text userId, TellovantResultBlock<int32_t> success, TellovantErrorBlock failure) {
  bridge().removeFriend(std::move(userId), std::move(success), std::move(failure));
}

void TellovantUser::removeFriendsWithIds(Ids providerUserIds, Text providerId, TellovantResultBlock<int32_t> success,
                                         TellovantErrorBlock failure) {
  bridge().removeFriendsWithIds(std::move(providerUserIds), std::move(providerId), std::move(success),
                                std::move(failure));
}

void TellovantUser::isFriend(Text userId, TellovantResultBlock<bool> success, TellovantErrorBlock failure) {
  bridge().isFriend(std::move(userId), std::move(success), std::move(failure));
}

void TellovantUser::friendsCountWithSuccess(TellovantResultBlock<int32_t> success, TellovantErrorBlock failure) {
  bridge().friendsCountWithSuccess(std::move(success), std::move(failure));
}

void TellovantUser::friendsWithOffset(int32_t offset, int32_t limit,
                                      TellovantResultBlock<std::vector<std::shared_ptr<TellovantPublicUser>>> success,
                                      TellovantErrorBlock failure) {
  bridge().friendsWithOffset(offset, limit, std::move(success), std::move(failure));
}

void TellovantUser::suggestedFriendsWithOffset(
    int32_t offset, int32_t limit, TellovantResultBlock<std::vector<std::shared_ptr<TellovantSuggestedFriend>>> success,
    TellovantErrorBlock failure) {
  bridge().suggestedFriendsWithOffset(offset, limit, std::move(success), std::move(failure));
}

void TellovantUser::friendsReferencesWithSuccess(
    TellovantResultBlock<std::vector<std::shared_ptr<TellovantUserReference>>> success, TellovantErrorBlock failure) {
  bridge().friendsReferencesWithSuccess(std::move(success), std::move(failure));
}

void TellovantUser::setFriendsWithIds(Ids userIds, TellovantBlock success, TellovantErrorBlock failure) {
  bridge().setFriendsWithIds(std::move(userIds), std::move(success), std::move(failure));
}

void TellovantUser::setFriendsWithIds(Ids providerUserIds, Text providerId, TellovantBlock success,
                                      TellovantErrorBlock failure) {
  bridge().setFriendsWithIds(std::move(providerUserIds), std::move(providerId), std::move(success), std::move(failure));
}

void TellovantUser::notificationsWithQuery(
    std::shared_ptr<TellovantNotificationsQuery> query,
    TellovantResultBlock<std::vector<std::shared_ptr<TellovantNotification>>> success, TellovantErrorBlock failure) {
  bridge().notificationsWithQuery(std::move(query), std::move(success), std::move(failure));
}

void TellovantUser::notificationsCountWithQuery(std::shared_ptr<TellovantNotificationsCountQuery> query,
                                                TellovantResultBlock<int32_t> success, TellovantErrorBlock failure) {
  bridge().notificationsCountWithQuery(std::move(query), std::move(success), std::move(failure));
}

void TellovantUser::setNotificationsRead(Ids notificationIds, bool read, TellovantBlock success,
                                         TellovantErrorBlock failure) {
  bridge().setNotificationsRead(std::move(notificationIds), read, std::move(success), std::move(failure));
}

void TellovantUser::setPushNotificationsEnabled(bool enabled, TellovantBlock success, TellovantErrorBlock failure) {
  bridge().setPushNotificationsEnabled(enabled, std::move(success), std::move(failure));
}

void TellovantUser::isPushNotificationsEnabledWithSuccess(TellovantResultBlock<bool> success,
                                                          TellovantErrorBlock failure) {
  bridge().isPushNotificationsEnabledWithSuccess(std::move(success), std::move(failure));
}

void TellovantUser::sendNotification(Ids userIds, std::shared_ptr<TellovantNotificationContent> content,
                                     TellovantResultBlock<std::shared_ptr<TellovantNotificationsSummary>> success,
                                     TellovantErrorBlock failure) {
  bridge().sendNotification(std::move(userIds), std::move(content), std::move(success), std::move(failure));
}

}  // namespace tellovant
