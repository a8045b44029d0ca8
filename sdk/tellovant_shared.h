// The one entry point of the core. Every public operation passes through it: it checks the operation's
// prerequisites (internet available, session initialised) and arguments with fixed messages, then starts
// a fresh use case of the feature concerned, asks a repository or answers from the current user. It
// also hands start-up to the SdkInitializer (init), keeps the action the host queues until
// initialisation (whenInitialized), tracks app sessions from the app's activity, and resets the user.
//
// One facade per component resolver, built by it on first request. Checks fail synchronously on the
// caller's thread, before anything is created or sent: the online check with TellovantException 702
// "Can not call <operation> when internet connection is off", the initialised check with
// IllegalStateException "Tellovant SDK should be initialized before calling <operation>", argument
// checks with IllegalArgumentException. Results of use cases arrive on the main thread through the
// callback given.
//
// Thread-safety: every operation may be called from any thread. The facade keeps no state of its own;
// all of it lives in the repositories, which guard themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sdk/activities/reporting_reason.h"
#include "sdk/callback.h"
#include "sdk/completion_callback.h"
#include "sdk/iap/in_app_purchase_app_repo.h"
#include "sdk/internal/analytics/analytics_dispatcher.h"
#include "sdk/internal/analytics/analytics_event_tracker.h"
#include "sdk/internal/analytics/analytics_queue_component.h"
#include "sdk/internal/analytics/timestamp_calculator.h"
#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/network/internet_connectivity.h"
#include "sdk/internal/core/repository/core_app_repo.h"
#include "sdk/internal/core/sdk_initializer.h"
#include "sdk/internal/core/session_state_checker.h"
#include "sdk/internal/core/ui_thread_handler.h"
#include "sdk/internal/l10n/localization_app_repo.h"
#include "sdk/invites/invites_app_repo.h"
#include "sdk/invites/referral_data_fetcher.h"
#include "sdk/pushnotifications/push_notifications_state_app_repo.h"
#include "sdk/usermanagement/public_user.h"

namespace tellovant::sdk::activities {
class ActivitiesQuery;
class ActivityPost;
class ActivityPostContentInternal;
class PostAuthor;
class TagsQuery;
}  // namespace tellovant::sdk::activities
namespace tellovant::sdk::iap {
class PurchaseData;
}
namespace tellovant::sdk::invites {
class FetchReferralDataCallback;
class InviteCallback;
class InviteChannel;
class InviteContentInternal;
class LinkParams;
class ReferredUser;
class SharedInviteChannelPlugin;
}  // namespace tellovant::sdk::invites
namespace tellovant::sdk::pushnotifications {
class Notification;
class NotificationContent;
class NotificationListener;
class NotificationsCountQuery;
class NotificationsQuery;
class NotificationsSummary;
class VisibleNotificationContainer;
}  // namespace tellovant::sdk::pushnotifications
namespace tellovant::sdk::socialgraph {
class SuggestedFriend;
}
namespace tellovant::sdk::usermanagement {
class AddAuthIdentityCallback;
class AuthIdentity;
class OnUserChangedListener;
class PrivateUser;
class UserReference;
class UserUpdateInternal;
class UsersQuery;
}  // namespace tellovant::sdk::usermanagement

namespace tellovant::sdk {

class TellovantShared final {
 public:
  using Text = std::optional<std::string>;
  using Texts = std::optional<std::vector<std::string>>;
  using PropertyMap = usermanagement::PropertyMap;
  template <class T>
  using CallbackPtr = std::shared_ptr<Callback<T>>;
  using CompletionCallbackPtr = std::shared_ptr<CompletionCallback>;

  // A return to the app after a pause of more than this many seconds starts a new app session.
  static constexpr int64_t ONE_MIN_SEC = 60;

  TellovantShared(const TellovantShared&) = delete;
  TellovantShared& operator=(const TellovantShared&) = delete;

  // --- Life cycle --------------------------------------------------------------------------------------

  // Hands start-up to the SdkInitializer for `appId` (absent: the app's setting) and returns at once.
  void init(Text appId);
  // Whether the session is initialised.
  bool isSessionInitialized();
  // Runs `action` now, on this thread, when the session is initialised; otherwise keeps it (replacing one
  // kept before) until the next successful initialisation runs it once. An empty action is ignored.
  void whenInitialized(std::function<void()> action);
  // Removes every stored value of the library and stops analytics dispatch; the session stays.
  void reset();
  // The app became active: invites whose completion waited for the return are reported complete.
  void onResume();
  // Releases the UI-thread posts held back until the host's runtime started, when the UI-thread
  // handler holds them back; nothing otherwise.
  void handleOnStartUnityEvent();

  // --- App sessions and user reset --------------------------------------------------------------------

  // The app became active: tracks "app_session_start" on the first activation and after a pause of
  // more than ONE_MIN_SEC seconds (then with "app_session_end" of the stretch before), and stamps now.
  void trackAppSessionEvent();
  // The app resigned active: stamps now and writes the queued analytics events to storage.
  void applicationDidBecomeInactive();
  // Ends the app session, continues with a new anonymous user and starts a new app session. Online
  // check "resetUser", then "Callback can not be null".
  void resetUser(CompletionCallbackPtr callback);

  // --- Language and invites ---------------------------------------------------------------------------

  // The stored language code, "en" while none is stored.
  std::string getLanguage();
  // Stores the supported code for `languageCode` and updates the server session with it.
  void setLanguage(Text languageCode);
  bool isInviteChannelAvailable(Text channelId);
  std::vector<std::shared_ptr<invites::InviteChannel>> getInviteChannels();
  void registerInviteChannelPlugin(Text channelId, std::shared_ptr<invites::SharedInviteChannelPlugin> plugin);
  void sendInvite(Text channelId, std::shared_ptr<const invites::InviteContentInternal> content,
                  std::shared_ptr<invites::LinkParams> linkParams, std::shared_ptr<invites::InviteCallback> callback);
  void createInviteLink(std::shared_ptr<invites::LinkParams> linkParams, CallbackPtr<Text> callback);
  void getReferralData(std::shared_ptr<invites::FetchReferralDataCallback> callback);
  void getReferredUsers(CallbackPtr<std::vector<std::shared_ptr<invites::ReferredUser>>> callback);

  // --- Current user -----------------------------------------------------------------------------------

  void setOnUserChangedListener(std::shared_ptr<usermanagement::OnUserChangedListener> listener);
  void removeOnUserChangedListener();
  void setUserDetails(std::shared_ptr<usermanagement::UserUpdateInternal> update, CompletionCallbackPtr callback);
  Text getUserId();
  Text getDisplayName();
  Text getAvatarUrl();
  Text getPrivateProperty(Text key);
  Text getPublicProperty(Text key);
  bool hasPrivateProperty(Text key);
  bool hasPublicProperty(Text key);
  PropertyMap getAllPublicProperties();
  PropertyMap getAllPrivateProperties();
  void addAuthIdentity(std::shared_ptr<usermanagement::AuthIdentity> identity,
                       std::shared_ptr<usermanagement::AddAuthIdentityCallback> callback);
  void removeAuthIdentity(Text providerId, CompletionCallbackPtr callback);
  bool isAnonymous();
  PropertyMap getAuthIdentities();
  void switchUser(std::shared_ptr<usermanagement::AuthIdentity> identity, CompletionCallbackPtr callback);

  // --- Other users and friends ------------------------------------------------------------------------

  void getUserByAuthIdentity(Text providerId, Text userId, CallbackPtr<std::shared_ptr<usermanagement::PublicUser>> callback);
  void getUsersByAuthIdentities(Text providerId, Texts userIds,
                                CallbackPtr<std::unordered_map<std::string, std::shared_ptr<usermanagement::PublicUser>>> callback);
  void getUserById(Text userId, CallbackPtr<std::shared_ptr<usermanagement::PublicUser>> callback);
  void findUsers(std::shared_ptr<usermanagement::UsersQuery> query,
                 CallbackPtr<std::vector<std::shared_ptr<usermanagement::UserReference>>> callback);
  void addFriend(Text userId, CallbackPtr<int32_t> callback);
  void addFriendsByAuthIdentities(Text providerId, Texts userIds, CallbackPtr<int32_t> callback);
  void removeFriend(Text userId, CallbackPtr<int32_t> callback);
  void removeFriendsByAuthIdentities(Text providerId, Texts userIds, CallbackPtr<int32_t> callback);
  void setFriends(Texts userIds, CompletionCallbackPtr callback);
  void setFriendsByAuthIdentities(Text providerId, Texts userIds, CompletionCallbackPtr callback);
  void isFriend(Text userId, CallbackPtr<bool> callback);
  void getFriendsCount(CallbackPtr<int32_t> callback);
  void getFriends(int32_t offset, int32_t limit,
                  CallbackPtr<std::vector<std::shared_ptr<usermanagement::PublicUser>>> callback);
  void getSuggestedFriends(int32_t offset, int32_t limit,
                           CallbackPtr<std::vector<std::shared_ptr<socialgraph::SuggestedFriend>>> callback);
  void getFriendsReferences(CallbackPtr<std::vector<std::shared_ptr<usermanagement::UserReference>>> callback);

  // --- Activity feeds ---------------------------------------------------------------------------------

  using Posts = std::vector<std::shared_ptr<activities::ActivityPost>>;
  using PostCallbackPtr = CallbackPtr<std::shared_ptr<activities::ActivityPost>>;

  void getStickyActivities(Text feed, CallbackPtr<Posts> callback);
  // Also validates the query, with its own messages.
  void getActivities(std::shared_ptr<activities::ActivitiesQuery> query, CallbackPtr<Posts> callback);
  void getActivity(Text activityId, PostCallbackPtr callback);
  void postActivity(std::shared_ptr<activities::ActivityPostContentInternal> content, PostCallbackPtr callback);
  void likeActivity(Text activityId, bool isLiked, PostCallbackPtr callback);
  void getActivityLikers(Text activityId, int32_t offset, int32_t limit,
                         CallbackPtr<std::vector<std::shared_ptr<activities::PostAuthor>>> callback);
  void reportActivity(Text activityId, std::optional<activities::ReportingReason> reason,
                      CompletionCallbackPtr callback);
  void deleteActivity(Text activityId, CompletionCallbackPtr callback);
  void findTags(std::shared_ptr<activities::TagsQuery> query, CallbackPtr<std::vector<std::string>> callback);

  // --- Push notifications and the inbox (argument checks come before the online check) ---------------

  void registerForPushNotifications();
  void registerOnPushServer(Text token, CompletionCallbackPtr callback);
  void processPendingPushNotification(std::shared_ptr<pushnotifications::VisibleNotificationContainer> container);
  // A null listener raises IllegalStateException "Can not set null NotificationListener".
  void setNotificationListener(std::shared_ptr<pushnotifications::NotificationListener> listener);
  void getNotifications(std::shared_ptr<pushnotifications::NotificationsQuery> query,
                        CallbackPtr<std::vector<std::shared_ptr<pushnotifications::Notification>>> callback);
  void getNotificationsCount(std::shared_ptr<pushnotifications::NotificationsCountQuery> query,
                             CallbackPtr<int32_t> callback);
  void setNotificationsRead(Texts notificationIds, bool read, CompletionCallbackPtr callback);
  void setPushNotificationsEnabled(bool enabled, CompletionCallbackPtr callback);
  void isPushNotificationsEnabled(CallbackPtr<bool> callback);
  void sendNotification(Texts userIds, std::shared_ptr<pushnotifications::NotificationContent> content,
                        CallbackPtr<std::shared_ptr<pushnotifications::NotificationsSummary>> callback);

  // --- Purchases --------------------------------------------------------------------------------------

  // Tracks a purchase the host reports itself; refused while automatic purchase tracking is on.
  void trackPurchase(std::shared_ptr<iap::PurchaseData> purchase);

  static auto injection() {
    return internal::core::component::describe<TellovantShared>()
        .injectConstructor()
        .inject(&TellovantShared::coreAppRepo_)
        .inject(&TellovantShared::localizationAppRepo_)
        .inject(&TellovantShared::referralDataFetcher_)
        .inject(&TellovantShared::pushNotificationStateAppRepo_)
        .inject(&TellovantShared::localStorage_)
        .inject(&TellovantShared::uiThreadHandler_)
        .inject(&TellovantShared::componentResolver_)
        .inject(&TellovantShared::analyticsDispatcher_)
        .inject(&TellovantShared::internetConnectivity_)
        .inject(&TellovantShared::sessionStateChecker_)
        .inject(&TellovantShared::timestampCalculator_)
        .inject(&TellovantShared::analyticsEventTracker_)
        .inject(&TellovantShared::sdkInitializer_)
        .inject(&TellovantShared::invitesAppRepo_)
        .inject(&TellovantShared::inAppPurchaseAppRepo_)
        .inject(&TellovantShared::analyticsQueueComponent_);
  }

 private:
  friend struct internal::core::component::InjectionAccess;

  // Registers the built-in browser-share plugin for the "facebook" channel; the other collaborators
  // are injected when the resolver builds the facade, which is the only way to make one.
  TellovantShared();

  class InitListener;
  class PendingPushCallback;
  class OnInitializeCallback;
  class SingleUserCallback;

  bool hasInternetConnection();
  // The online check, then the initialised check, for the operation `name`.
  void checkOnlinePrerequisites(std::string_view name);
  // The initialised check alone.
  void checkOfflinePrerequisites(std::string_view name);
  void processPendingPushNotificationIfNeeded();
  // The current user; NullPointerException when the USER scope holds none.
  std::shared_ptr<usermanagement::PrivateUser> getPrivateUserFromRepository();
  // The initialised check for the operation `name`, then the current user.
  std::shared_ptr<usermanagement::PrivateUser> currentUser(std::string_view name);
  void trackEndSessionEvent(int64_t start, int64_t end);
  bool hasToTrackSessionEnd(int64_t inactiveStamp);

  std::shared_ptr<internal::core::repository::CoreAppRepo> coreAppRepo_;                      // injected
  std::shared_ptr<internal::l10n::LocalizationAppRepo> localizationAppRepo_;                  // injected
  std::shared_ptr<invites::ReferralDataFetcher> referralDataFetcher_;                         // injected
  std::shared_ptr<pushnotifications::PushNotificationsStateAppRepo> pushNotificationStateAppRepo_;  // injected
  std::shared_ptr<internal::core::LocalStorage> localStorage_;                                // injected
  std::shared_ptr<internal::core::UiThreadHandler> uiThreadHandler_;                          // injected
  std::weak_ptr<internal::core::component::ComponentResolver> componentResolver_;             // injected; owns this
  std::shared_ptr<internal::analytics::AnalyticsDispatcher> analyticsDispatcher_;             // injected
  std::shared_ptr<internal::core::network::InternetConnectivity> internetConnectivity_;       // injected
  std::shared_ptr<internal::core::SessionStateChecker> sessionStateChecker_;                  // injected
  std::shared_ptr<internal::analytics::TimestampCalculator> timestampCalculator_;             // injected
  std::shared_ptr<internal::analytics::AnalyticsEventTracker> analyticsEventTracker_;         // injected
  std::shared_ptr<internal::core::SdkInitializer> sdkInitializer_;                            // injected
  std::shared_ptr<invites::InvitesAppRepo> invitesAppRepo_;                                   // injected
  std::shared_ptr<iap::InAppPurchaseAppRepo> inAppPurchaseAppRepo_;                          // injected
  std::shared_ptr<internal::analytics::AnalyticsQueueComponent> analyticsQueueComponent_;     // injected
};

}  // namespace tellovant::sdk
