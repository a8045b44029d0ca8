// Tellovant: the library as a whole and its features, as class methods: start-up, the global error
// handler, language, invites and referrals, push, other users, activity feeds, purchases and app
// activity. The current user is TellovantUser.
//
// Every method may be called from any thread and returns at once. Blocks are called on the main thread,
// outside the library's locks, at most once per outcome; an empty block is skipped. A failure, a missing
// argument included, never raises: it reaches the call's failure block as an Error (and the global error
// handler); methods that answer at once answer their default instead. The exceptions are reset,
// trackApplicationDidBecomeActive and applicationDidBecomeInactive, which pass what fails on to the caller.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <tellovant/activities_query.h>
#include <tellovant/activity_post.h>
#include <tellovant/activity_post_content.h>
#include <tellovant/invite_channel.h>
#include <tellovant/invite_channel_plugin.h>
#include <tellovant/invite_content.h>
#include <tellovant/notification.h>
#include <tellovant/public_user.h>
#include <tellovant/purchase_data.h>
#include <tellovant/referral_data.h>
#include <tellovant/referred_user.h>
#include <tellovant/types.h>
#include <tellovant/user_reference.h>
#include <tellovant/users_query.h>

namespace tellovant {

namespace ios {
class TellovantInternal;
}

class Tellovant {
 public:
  using Text = std::optional<std::string>;
  using Ids = std::optional<TellovantIds>;

  Tellovant() = delete;

  // The library's bridge, made on first use (exactly one, also when first calls race). A reset may drop
  // it at any time: a caller keeps the returned pointer for as long as it uses the bridge.
  static std::shared_ptr<ios::TellovantInternal> internal();

  // Starts initialisation with the app id of the app's settings ("tellovant.sdk.AppId").
  static void init();
  // Starts initialisation with `appId` (none: the app's settings). The library waits for the network,
  // then signs in; a failed start is retried.
  static void initWithAppId(Text appId);
  // The library's version, "6.22.0".
  static std::string sdkVersion();
  // Runs `action` now when the library is initialised, else on the main thread after the next
  // successful initialisation; a later action replaces one still waiting.
  static void executeWhenInitialized(TellovantBlock action);
  static bool isInitialized();
  // Removes everything the library stored and starts it afresh: not initialised, without the handlers
  // set before. Raises what the removal raises, and then leaves the bridge and its handlers in place.
  static void reset();
  // The handler of every error of the library, besides the failure blocks; false when not set.
  static bool setGlobalErrorHandler(TellovantErrorBlock handler);
  static bool removeGlobalErrorHandler();
  // One of the Tellovant_Languages_... codes; false when refused.
  static bool setLanguage(Text languageCode);
  // The language in use; "en" while none is set.
  static std::string language();

  // Invites and referrals.
  static bool isInviteChannelAvailable(Text channelId);
  static std::vector<std::shared_ptr<TellovantInviteChannel>> inviteChannels();
  // Sends the invites of the channel `channelId` through `plugin` from now on, in place of the plugin
  // registered before; false when refused (no plugin, or an id that is no channel's).
  static bool registerInviteChannelPlugin(std::shared_ptr<TellovantInviteChannelPlugin> plugin, Text channelId);
  // Sends an invite through the channel; the link parameters, among them an Image under
  // Tellovant_Custom_Image, go with the invite link. Without parameters (std::nullopt or {}), none go.
  static void sendInviteWithChannelId(Text channelId, std::shared_ptr<TellovantInviteContent> inviteContent,
                                      std::optional<TellovantLinkParams> linkParams, TellovantBlock success,
                                      TellovantBlock cancel, TellovantErrorBlock failure);
  // The same with `customReferralData`, a TellovantDictionary or an optional one, as the link parameters.
  // Only a dictionary chooses this form, so that std::nullopt and {} stay the call above.
  template <class Dictionary>
    requires std::same_as<std::remove_cvref_t<Dictionary>, TellovantDictionary> ||
             std::same_as<std::remove_cvref_t<Dictionary>, std::optional<TellovantDictionary>>
  static void sendInviteWithChannelId(Text channelId, std::shared_ptr<TellovantInviteContent> inviteContent,
                                      Dictionary&& customReferralData, TellovantBlock success, TellovantBlock cancel,
                                      TellovantErrorBlock failure) {
    sendInviteWithCustomReferralData(std::move(channelId), std::move(inviteContent),
                                     std::optional<TellovantDictionary>(std::forward<Dictionary>(customReferralData)),
                                     std::move(success), std::move(cancel), std::move(failure));
  }
  static void sendInviteWithChannelId(Text channelId, std::shared_ptr<TellovantInviteContent> inviteContent,
                                      TellovantBlock success, TellovantBlock cancel, TellovantErrorBlock failure);
  static void sendInviteWithChannelId(Text channelId, TellovantBlock success, TellovantBlock cancel,
                                      TellovantErrorBlock failure);
  // An invite link of the current user, with those parameters.
  static void createInviteLinkWithParams(std::optional<TellovantLinkParams> linkParams,
                                         TellovantResultBlock<Text> success, TellovantErrorBlock failure);
  // How the app was installed or opened through an invite: null when it was not.
  static void referralDataWithSuccess(TellovantResultBlock<std::shared_ptr<TellovantReferralData>> success,
                                      TellovantErrorBlock failure);
  // The users who installed the app through the current user's invites.
  static void referredUsersWithSuccess(
      TellovantResultBlock<std::vector<std::shared_ptr<TellovantReferredUser>>> success, TellovantErrorBlock failure);

  // Push notifications.
  static void registerForPushNotifications();
  static void setNotificationHandler(TellovantNotificationHandler handler);
  static void registerOnPushServerWithToken(Text token, TellovantBlock success, TellovantErrorBlock failure);

  // Other users.
  static void userWithId(Text userId, TellovantResultBlock<std::shared_ptr<TellovantPublicUser>> success,
                         TellovantErrorBlock failure);
  static void userWithId(Text providerUserId, Text providerId,
                         TellovantResultBlock<std::shared_ptr<TellovantPublicUser>> success,
                         TellovantErrorBlock failure);
  // Users by their ids at a provider, keyed by those ids.
  static void usersWithIds(Ids providerUserIds, Text providerId,
                           TellovantResultBlock<std::map<std::string, std::shared_ptr<TellovantPublicUser>>> success,
                           TellovantErrorBlock failure);
  static void findUsers(std::shared_ptr<TellovantUsersQuery> query,
                        TellovantResultBlock<std::vector<std::shared_ptr<TellovantUserReference>>> success,
                        TellovantErrorBlock failure);

  // Activity feeds. A feed is named by the host (letters, digits, '.', '-', '_'); the global feed is
  // Tellovant_ActivityFeed_GlobalFeed.
  using Post = std::shared_ptr<TellovantActivityPost>;
  using Posts = std::vector<Post>;
  // The announcements of a feed: its posts pinned for now.
  static void announcementsForGlobalFeedWithSuccess(TellovantResultBlock<Posts> success, TellovantErrorBlock failure);
  static void announcementsForFeed(Text feedName, TellovantResultBlock<Posts> success, TellovantErrorBlock failure);
  static void activitiesWithQuery(std::shared_ptr<TellovantActivitiesQuery> query, TellovantResultBlock<Posts> success,
                                  TellovantErrorBlock failure);
  static void activityWithId(Text activityId, TellovantResultBlock<Post> success, TellovantErrorBlock failure);
  // Posts the content (its image or video is uploaded first) and answers the new post.
  static void postActivityToGlobalFeed(std::shared_ptr<TellovantActivityPostContent> content,
                                       TellovantResultBlock<Post> success, TellovantErrorBlock failure);
  static void postActivity(std::shared_ptr<TellovantActivityPostContent> content, Text feedName,
                           TellovantResultBlock<Post> success, TellovantErrorBlock failure);
  static void postComment(std::shared_ptr<TellovantActivityPostContent> content, Text activityId,
                          TellovantResultBlock<Post> success, TellovantErrorBlock failure);
  // Likes or unlikes the activity and answers it as changed.
  static void likeActivityWithId(Text activityId, bool isLiked, TellovantResultBlock<Post> success,
                                 TellovantErrorBlock failure);
  static void activityLikers(Text activityId, int32_t offset, int32_t limit,
                             TellovantResultBlock<std::vector<std::shared_ptr<TellovantPublicUser>>> success,
                             TellovantErrorBlock failure);
  // `reason`: TellovantReportingReasonInappropriateContent or TellovantReportingReasonSpam.
  static void reportActivity(Text activityId, int64_t reason, TellovantBlock success, TellovantErrorBlock failure);
  static void deleteActivity(Text activityId, TellovantBlock success, TellovantErrorBlock failure);
  static void findTags(std::shared_ptr<TellovantTagsQuery> query,
                       TellovantResultBlock<std::vector<std::string>> success, TellovantErrorBlock failure);

  // A purchase the host tracks itself (automatic purchase tracking off on the server).
  static void trackPurchaseData(std::shared_ptr<TellovantPurchaseData> purchaseData, TellovantBlock success,
                                TellovantErrorBlock failure);

  // App activity, for hosts that do not let the library hook their app delegate. Each raises what
  // tracking the app session raises.
  static void trackApplicationDidBecomeActive();
  static void applicationDidBecomeInactive();
  // Called by a game-engine wrapper once the engine has started.
  static void handleOnStartUnityEvent();

 private:
  static void sendInviteWithCustomReferralData(Text channelId, std::shared_ptr<TellovantInviteContent> inviteContent,
                                               std::optional<TellovantDictionary> customReferralData,
                                               TellovantBlock success, TellovantBlock cancel,
                                               TellovantErrorBlock failure);
};

}  // namespace tellovant
