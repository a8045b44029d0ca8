/*
 * Puts a thin static front on one shared library object: a call here fetches that object through
 * internal() and moves its arguments on to it, together with the caller's blocks. Nothing is
 * stored or checked in these methods, so the outcome, and which block hears of it, is decided
 * behind internal(). A few methods do a little more first: they fill in the global feed, leave out
 * optional parts of an invite, or turn referral data into link parameters. Resetting goes through
 * the holder instead, and the version comes from a build constant.
 */
#include <tellovant/tellovant_sdk.h>

#include <utility>

#include <tellovant/constants.h>

#include "ios-library/Internal/tellovant_internal_holder.h"
#include "sdk/internal/generated/tellovant_build_config.h"

namespace tellovant {

// Fetched anew for each call and returned by value: the temporary shared_ptr keeps the object
// alive until the forwarded call has returned, even if the holder is given another one meanwhile.
// A pointer cached here would not follow such a change.
std::shared_ptr<ios::TellovantInternal> Tellovant::internal() { return ios::TellovantInternalHolder::internal(); }

// Having no app id is passed on as nullopt, so this takes the same path as initWithAppId with an
// absent id.
void Tellovant::init() { internal()->initWithAppId(std::nullopt); }

void Tellovant::initWithAppId(Text appId) { internal()->initWithAppId(std::move(appId)); }

// Reads the build constant without calling internal(), so asking for the version does not depend
// on the library object. The constant is copied into a string the caller owns.
std::string Tellovant::sdkVersion() { return std::string(sdk::internal::generated::TellovantBuildConfig::SDK_VERSION); }

void Tellovant::executeWhenInitialized(TellovantBlock action) { internal()->whenInitialized(std::move(action)); }

bool Tellovant::isInitialized() { return internal()->isInitialized(); }

void Tellovant::reset() {
  // The holder gets the reset as a step to run, so it chooses the object passed as `current`;
  // calling internal()->reset() would bypass it. The lambda captures nothing, so it stays valid
  // however long the holder keeps it.
  ios::TellovantInternalHolder::reset([](ios::TellovantInternal& current) { current.reset(); });
}

bool Tellovant::setGlobalErrorHandler(TellovantErrorBlock handler) {
  return internal()->setGlobalErrorHandler(std::move(handler));
}

bool Tellovant::removeGlobalErrorHandler() { return internal()->removeGlobalErrorHandler(); }

bool Tellovant::setLanguage(Text languageCode) { return internal()->setLanguage(std::move(languageCode)); }

std::string Tellovant::language() { return internal()->language(); }

bool Tellovant::isInviteChannelAvailable(Text channelId) {
  return internal()->isInviteChannelAvailable(std::move(channelId));
}

std::vector<std::shared_ptr<TellovantInviteChannel>> Tellovant::inviteChannels() { return internal()->inviteChannels(); }

bool Tellovant::registerInviteChannelPlugin(std::shared_ptr<TellovantInviteChannelPlugin> plugin, Text channelId) {
  return internal()->registerInviteChannelPlugin(std::move(plugin), std::move(channelId));
}

void Tellovant::sendInviteWithCustomReferralData(Text channelId, std::shared_ptr<TellovantInviteContent> inviteContent,
                                                 std::optional<TellovantDictionary> customReferralData,
                                                 TellovantBlock success, TellovantBlock cancel,
                                                 TellovantErrorBlock failure) {
  // Absent data stays nullopt, while an empty dictionary becomes a present but empty set of link
  // parameters, so the two can still be told apart further on.
  std::optional<TellovantLinkParams> linkParams;
  // The range constructor converts each text into the string alternative of
  // TellovantLinkParamValue: {"level": "3"} becomes a parameter "level" holding the text "3". No
  // entry can become an image this way, not even one under Tellovant_Custom_Image; images need the
  // overload that takes link parameters.
  if (customReferralData) linkParams.emplace(customReferralData->begin(), customReferralData->end());
  // Six arguments select the overload with link parameters, so both kinds of invite share one path
  // from here on.
  sendInviteWithChannelId(std::move(channelId), std::move(inviteContent), std::move(linkParams), std::move(success),
                          std::move(cancel), std::move(failure));
}

void Tellovant::sendInviteWithChannelId(Text channelId, std::shared_ptr<TellovantInviteContent> inviteContent,
                                        std::optional<TellovantLinkParams> linkParams, TellovantBlock success,
                                        TellovantBlock cancel, TellovantErrorBlock failure) {
  internal()->sendInviteWithChannelId(std::move(channelId), std::move(inviteContent), std::move(linkParams),
                                   std::move(success), std::move(cancel), std::move(failure));
}

void Tellovant::sendInviteWithChannelId(Text channelId, std::shared_ptr<TellovantInviteContent> inviteContent,
                                        TellovantBlock success, TellovantBlock cancel, TellovantErrorBlock failure) {
  // nullopt says that no link parameters were given, which differs from an empty map. The success
  // and cancel blocks have the same type, so swapping them would still compile; keep the order
  // success, cancel, failure.
  internal()->sendInviteWithChannelId(std::move(channelId), std::move(inviteContent), std::nullopt, std::move(success),
                                   std::move(cancel), std::move(failure));
}

void Tellovant::sendInviteWithChannelId(Text channelId, TellovantBlock success, TellovantBlock cancel,
                                        TellovantErrorBlock failure) {
  // The null pointer tells the library object that the caller gave no content; no default is made
  // up here.
  internal()->sendInviteWithChannelId(std::move(channelId), nullptr, std::nullopt, std::move(success), std::move(cancel),
                                   std::move(failure));
}

void Tellovant::createInviteLinkWithParams(std::optional<TellovantLinkParams> linkParams,
                                           TellovantResultBlock<Text> success, TellovantErrorBlock failure) {
  internal()->createInviteLinkWithParams(std::move(linkParams), std::move(success), std::move(failure));
}

void Tellovant::referralDataWithSuccess(TellovantResultBlock<std::shared_ptr<TellovantReferralData>> success,
                                        TellovantErrorBlock failure) {
  internal()->referralDataWithSuccess(std::move(success), std::move(failure));
}

void Tellovant::referredUsersWithSuccess(
    TellovantResultBlock<std::vector<std::shared_ptr<TellovantReferredUser>>> success, TellovantErrorBlock failure) {
  internal()->referredUsersWithSuccess(std::move(success), std::move(failure));
}

void Tellovant::registerForPushNotifications() { internal()->registerForPushNotifications(); }

void Tellovant::setNotificationHandler(TellovantNotificationHandler handler) {
  internal()->setNotificationHandler(std::move(handler));
}

void Tellovant::registerOnPushServerWithToken(Text token, TellovantBlock success, TellovantErrorBlock failure) {
  internal()->registerOnPushServerWithToken(std::move(token), std::move(success), std::move(failure));
}

// The overloads are told apart by argument count: three arguments take the library's own user id,
// four take an account id at a provider and that provider's id.
void Tellovant::userWithId(Text userId, TellovantResultBlock<std::shared_ptr<TellovantPublicUser>> success,
                           TellovantErrorBlock failure) {
  internal()->userWithId(std::move(userId), std::move(success), std::move(failure));
}

void Tellovant::userWithId(Text providerUserId, Text providerId,
                           TellovantResultBlock<std::shared_ptr<TellovantPublicUser>> success,
                           TellovantErrorBlock failure) {
  // Account id first, provider id second. Both are Text, so exchanged arguments would compile and
  // look for the wrong account.
  internal()->userWithId(std::move(providerUserId), std::move(providerId), std::move(success), std::move(failure));
}

void Tellovant::usersWithIds(Ids providerUserIds, Text providerId,
                             TellovantResultBlock<std::map<std::string, std::shared_ptr<TellovantPublicUser>>> success,
                             TellovantErrorBlock failure) {
  internal()->usersWithIds(std::move(providerUserIds), std::move(providerId), std::move(success), std::move(failure));
}

void Tellovant::findUsers(std::shared_ptr<TellovantUsersQuery> query,
                          TellovantResultBlock<std::vector<std::shared_ptr<TellovantUserReference>>> success,
                          TellovantErrorBlock failure) {
  // This call takes failure before success, the reverse of the other calls in this file that pass
  // both. Mind the order when copying the pattern from a neighbour.
  internal()->findUsers(std::move(query), std::move(failure), std::move(success));
}

void Tellovant::announcementsForGlobalFeedWithSuccess(TellovantResultBlock<Posts> success,
                                                      TellovantErrorBlock failure) {
  // Goes through announcementsForFeed, so a change to how announcements are fetched reaches the
  // global feed too.
  announcementsForFeed(std::string(Tellovant_ActivityFeed_GlobalFeed), std::move(success), std::move(failure));
}

void Tellovant::announcementsForFeed(Text feedName, TellovantResultBlock<Posts> success, TellovantErrorBlock failure) {
  // What the public interface calls announcements, the library object calls sticky activities.
  internal()->stickyActivitiesForFeed(std::move(feedName), std::move(success), std::move(failure));
}

void Tellovant::activitiesWithQuery(std::shared_ptr<TellovantActivitiesQuery> query,
                                    TellovantResultBlock<Posts> success, TellovantErrorBlock failure) {
  internal()->activitiesWithQuery(std::move(query), std::move(success), std::move(failure));
}

void Tellovant::activityWithId(Text activityId, TellovantResultBlock<Post> success, TellovantErrorBlock failure) {
  internal()->activityWithId(std::move(activityId), std::move(success), std::move(failure));
}

void Tellovant::postActivityToGlobalFeed(std::shared_ptr<TellovantActivityPostContent> content,
                                         TellovantResultBlock<Post> success, TellovantErrorBlock failure) {
  // Calls the library object directly rather than the postActivity below, so a step added to that
  // method does not apply to the global feed unless it is added here as well.
  internal()->postActivity(std::move(content), std::string(Tellovant_ActivityFeed_GlobalFeed), std::move(success),
                        std::move(failure));
}

void Tellovant::postActivity(std::shared_ptr<TellovantActivityPostContent> content, Text feedName,
                             TellovantResultBlock<Post> success, TellovantErrorBlock failure) {
  internal()->postActivity(std::move(content), std::move(feedName), std::move(success), std::move(failure));
}

void Tellovant::postComment(std::shared_ptr<TellovantActivityPostContent> content, Text activityId,
                            TellovantResultBlock<Post> success, TellovantErrorBlock failure) {
  internal()->postComment(std::move(content), std::move(activityId), std::move(success), std::move(failure));
}

void Tellovant::likeActivityWithId(Text activityId, bool isLiked, TellovantResultBlock<Post> success,
                                   TellovantErrorBlock failure) {
  // The flag goes on as given, so one method serves both values; nothing here reads the current
  // state or toggles it.
  internal()->likeActivityWithId(std::move(activityId), isLiked, std::move(success), std::move(failure));
}

void Tellovant::activityLikers(Text activityId, int32_t offset, int32_t limit,
                               TellovantResultBlock<std::vector<std::shared_ptr<TellovantPublicUser>>> success,
                               TellovantErrorBlock failure) {
  // Offset and limit have the same type, so exchanging them would compile; they go on unchanged,
  // with no range check at this level.
  internal()->activityLikers(std::move(activityId), offset, limit, std::move(success), std::move(failure));
}

void Tellovant::reportActivity(Text activityId, int64_t reason, TellovantBlock success, TellovantErrorBlock failure) {
  internal()->reportActivity(std::move(activityId), reason, std::move(success), std::move(failure));
}

void Tellovant::deleteActivity(Text activityId, TellovantBlock success, TellovantErrorBlock failure) {
  internal()->deleteActivity(std::move(activityId), std::move(success), std::move(failure));
}

void Tellovant::findTags(std::shared_ptr<TellovantTagsQuery> query,
                         TellovantResultBlock<std::vector<std::string>> success, TellovantErrorBlock failure) {
  internal()->findTags(std::move(query), std::move(success), std::move(failure));
}

void Tellovant::trackPurchaseData(std::shared_ptr<TellovantPurchaseData> purchaseData, TellovantBlock success,
                                  TellovantErrorBlock failure) {
  internal()->trackPurchaseData(std::move(purchaseData), std::move(success), std::move(failure));
}

// This method and the two below take no blocks and return nothing, so the call itself tells the
// caller nothing of the outcome.
void Tellovant::trackApplicationDidBecomeActive() { internal()->trackApplicationDidBecomeActive(); }

void Tellovant::applicationDidBecomeInactive() { internal()->applicationDidBecomeInactive(); }

void Tellovant::handleOnStartUnityEvent() { internal()->handleOnStartUnityEvent(); }

}  // namespace tellovant
