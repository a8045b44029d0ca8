/*
 * Checks the calls an app makes on the core and hands the work to use cases, created anew for the
 * call, or to the injected collaborators. Failed checks raise at the caller; later results come
 * through the callback. Start-up runs as a chain: init passes a listener to the initialiser, the
 * listener starts InitSdkUseCase, and two nested callbacks run the queued action and the pending
 * push before the outer callback hears of success. The session methods work together through two
 * timestamps in local storage. Reads of the current user are answered at once from the user
 * repository.
 */
#include "sdk/tellovant_shared.h"

#include <exception>
#include <string>
#include <utility>

#include "sdk/activities/activities_query.h"
#include "sdk/activities/activity_post_content_internal.h"
#include "sdk/activities/delete_activity_use_case.h"
#include "sdk/activities/find_tags_use_case.h"
#include "sdk/activities/get_activities_use_case.h"
#include "sdk/activities/get_activity_likers_use_case.h"
#include "sdk/activities/get_activity_use_case.h"
#include "sdk/activities/get_sticky_activities_use_case.h"
#include "sdk/activities/like_activity_use_case.h"
#include "sdk/activities/post_activity_use_case.h"
#include "sdk/activities/report_activity_use_case.h"
#include "sdk/activities/tags_query.h"
#include "sdk/error_code.h"
#include "sdk/internal/analytics/analytics_event.h"
#include "sdk/internal/analytics/analytics_event_details.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/internal/core/pending_ui_thread_handler.h"
#include "sdk/internal/core/usecase/init_sdk_use_case.h"
#include "sdk/internal/core/util/check.h"
#include "sdk/internal/core/util/uuid.h"
#include "sdk/internal/l10n/user_set_language_use_case.h"
#include "sdk/invites/browser_share_plugin.h"
#include "sdk/invites/create_invite_link_use_case.h"
#include "sdk/invites/facebook_share_link_creator.h"
#include "sdk/invites/get_available_invite_channels_use_case.h"
#include "sdk/invites/get_referred_users_use_case.h"
#include "sdk/invites/invite_channel.h"
#include "sdk/invites/invite_channel_ids.h"
#include "sdk/invites/register_invite_channel_plugin_use_case.h"
#include "sdk/invites/send_invite_use_case.h"
#include "sdk/language_codes.h"
#include "sdk/pushnotifications/get_notifications_count_use_case.h"
#include "sdk/pushnotifications/get_notifications_use_case.h"
#include "sdk/pushnotifications/is_push_notifications_enabled_use_case.h"
#include "sdk/pushnotifications/process_push_notification_composite_use_case.h"
#include "sdk/pushnotifications/register_for_push_notifications_use_case.h"
#include "sdk/pushnotifications/register_on_push_server_use_case.h"
#include "sdk/pushnotifications/send_notifications_use_case.h"
#include "sdk/pushnotifications/set_notifications_read_use_case.h"
#include "sdk/pushnotifications/set_push_notifications_enabled_use_case.h"
#include "sdk/socialgraph/add_friend_use_case.h"
#include "sdk/socialgraph/add_friends_by_auth_identity_use_case.h"
#include "sdk/socialgraph/get_friends_count_use_case.h"
#include "sdk/socialgraph/get_friends_references_use_case.h"
#include "sdk/socialgraph/get_friends_use_case.h"
#include "sdk/socialgraph/get_suggested_friends_use_case.h"
#include "sdk/socialgraph/is_friend_use_case.h"
#include "sdk/socialgraph/remove_friend_use_case.h"
#include "sdk/socialgraph/remove_friends_by_auth_identity_use_case.h"
#include "sdk/socialgraph/set_friends_by_auth_identities_use_case.h"
#include "sdk/socialgraph/set_friends_use_case.h"
#include "sdk/usermanagement/add_auth_identity_use_case.h"
#include "sdk/usermanagement/authenticate_user_use_case.h"
#include "sdk/usermanagement/fetch_public_user_use_case.h"
#include "sdk/usermanagement/fetch_public_users_by_auth_identities_use_case.h"
#include "sdk/usermanagement/find_users_use_case.h"
#include "sdk/usermanagement/remove_auth_identity_use_case.h"
#include "sdk/usermanagement/set_user_details_use_case.h"
#include "sdk/usermanagement/switch_user_use_case.h"
#include "sdk/usermanagement/user_management_user_repo.h"

namespace tellovant::sdk {

namespace {

using internal::analytics::AnalyticsEvent;
using internal::analytics::AnalyticsEventDetails;
using internal::core::LocalStorageKey;
using internal::core::component::InjectorClass;
using internal::core::util::Check;
using usermanagement::PublicUser;

// Each of these messages is used by more than one operation, so a change of wording shows in all
// of them.
constexpr std::string_view CALLBACK_CAN_NOT_BE_NULL = "Callback can not be null";
constexpr std::string_view PROVIDER_ID_CAN_NOT_BE_NULL = "Provider id can not be null";
constexpr std::string_view USER_IDS_LIST_CAN_NOT_BE_NULL = "User ids list can not be null";
constexpr std::string_view USER_ID_CAN_NOT_BE_NULL = "UserID can not be null";
constexpr std::string_view AUTH_IDENTITY_CAN_NOT_BE_NULL = "AuthIdentity can not be null";
constexpr std::string_view KEY_CAN_NOT_BE_NULL = "Key can not be null";
constexpr std::string_view QUERY_CAN_NOT_BE_NULL = "Query can not be null";
constexpr std::string_view ACTIVITY_ID_CAN_NOT_BE_NULL = "Activity ID can not be null";
constexpr std::string_view LIMIT_NOT_POSITIVE = "Limit can not be less ot equal zero";
constexpr std::string_view OFFSET_NEGATIVE = "Offset can not be less than zero";

internal::core::log::Log& logger() {
  return internal::core::log::TvLog::of<TellovantShared>();
}

// Serves optionals and shared pointers alike. It is a test for null only; operations that must
// refuse an empty value as well use Check::notNullOrEmpty.
template <class T>
void checkNotNull(const T& argument, std::string_view message) {
  Check::Argument::is(Check::notNull(argument), message);
}

// A missing callback has to raise at the caller, since there would be nothing left to report a
// later failure to.
template <class T>
void checkCallback(const T& callback) {
  checkNotNull(callback, CALLBACK_CAN_NOT_BE_NULL);
}

// The limit is tested first, so offset -1 with limit 0 is reported as a bad limit. The smallest
// page that passes is offset 0 with limit 1.
void checkPage(int32_t offset, int32_t limit) {
  Check::Argument::is(limit > 0, LIMIT_NOT_POSITIVE);
  Check::Argument::is(offset >= 0, OFFSET_NEGATIVE);
}

// A new use case of type U with its collaborators injected.
template <class U>
std::shared_ptr<U> newUseCase() {
  return InjectorClass::create<U>();
}

}  // namespace

// --- Start-up hand-off ----------------------------------------------------------------------------------

// Runs the pending push, then tells the inner callback; a failure passes through and the push stays.
class TellovantShared::PendingPushCallback final : public CompletionCallback {
 public:
  PendingPushCallback(std::shared_ptr<pushnotifications::PushNotificationsStateAppRepo> pushRepo,
                      std::shared_ptr<CompletionCallback> inner)
      : pushRepo_(std::move(pushRepo)), inner_(std::move(inner)) {}

  void onSuccess() override {
    try {
      // Taking the container also removes it from the repository, so a later success does not
      // process the same push again. A null container means that no push was waiting.
      if (auto container = pushRepo_->getAndRemovePendingPushNotification()) {
        newUseCase<pushnotifications::ProcessPushNotificationCompositeUseCase>()->execute(container);
      }
    } catch (...) {
      // Initialisation has succeeded by now, and a push that can't be processed must not change
      // that, so the error ends in the log and the inner callback is still told of success.
      logger().error("Processing the pending push failed: %s",
                     internal::core::exception::toStringOf(std::current_exception()));
    }
    // Stands outside the try, so an exception from the inner callback is neither swallowed nor
    // logged as a push failure.
    inner_->onSuccess();
  }
  void onFailure(TellovantExceptionPtr error) override { inner_->onFailure(std::move(error)); }

 private:
  const std::shared_ptr<pushnotifications::PushNotificationsStateAppRepo> pushRepo_;
  const std::shared_ptr<CompletionCallback> inner_;
};

// Runs the action queued until initialisation, taking it out of its slot first, then tells the inner
// callback; a failure passes through and the action stays queued.
class TellovantShared::OnInitializeCallback final : public CompletionCallback {
 public:
  OnInitializeCallback(std::shared_ptr<internal::core::repository::CoreAppRepo> coreAppRepo,
                       std::shared_ptr<CompletionCallback> inner)
      : coreAppRepo_(std::move(coreAppRepo)), inner_(std::move(inner)) {}

  void onSuccess() override {
    // An empty function means that nothing was queued, and the success goes straight on to the
    // inner callback.
    if (auto action = coreAppRepo_->takeOnInitializeListener()) {
      try {
        action();
      } catch (...) {
        // Logging instead of raising keeps the chain going: the pending push and the outer
        // callback come after this action and would otherwise never be reached.
        logger().error("The action queued until initialization failed: %s",
                       internal::core::exception::toStringOf(std::current_exception()));
      }
    }
    inner_->onSuccess();
  }
  void onFailure(TellovantExceptionPtr error) override { inner_->onFailure(std::move(error)); }

 private:
  const std::shared_ptr<internal::core::repository::CoreAppRepo> coreAppRepo_;
  const std::shared_ptr<CompletionCallback> inner_;
};

// Starts the initialisation for the app id given to init once the initialiser finds the network.
class TellovantShared::InitListener final : public internal::core::SdkInitializer::Listener {
 public:
  InitListener(std::shared_ptr<internal::core::repository::CoreAppRepo> coreAppRepo,
               std::shared_ptr<pushnotifications::PushNotificationsStateAppRepo> pushRepo, Text appId)
      : coreAppRepo_(std::move(coreAppRepo)), pushRepo_(std::move(pushRepo)), appId_(std::move(appId)) {}

  void onReadyForInit(std::shared_ptr<CompletionCallback> callback) override {
    // The chain is built from the inside out. A success reaches OnInitializeCallback first, which
    // runs the queued action, then PendingPushCallback, which processes the push, and last the
    // callback given here. Swapping the two would process the push before the queued action had
    // run.
    auto pendingPush = std::make_shared<PendingPushCallback>(pushRepo_, std::move(callback));
    auto onInitialize = std::make_shared<OnInitializeCallback>(coreAppRepo_, std::move(pendingPush));
    newUseCase<internal::core::usecase::InitSdkUseCase>()->execute(appId_, std::move(onInitialize));
  }

 private:
  const std::shared_ptr<internal::core::repository::CoreAppRepo> coreAppRepo_;
  const std::shared_ptr<pushnotifications::PushNotificationsStateAppRepo> pushRepo_;
  const Text appId_;
};

// Narrows the users found for one identity to that one user.
class TellovantShared::SingleUserCallback final
    : public Callback<std::unordered_map<std::string, std::shared_ptr<PublicUser>>> {
 public:
  explicit SingleUserCallback(CallbackPtr<std::shared_ptr<PublicUser>> callback) : callback_(std::move(callback)) {}

  void onSuccess(std::unordered_map<std::string, std::shared_ptr<PublicUser>> users) override {
    // getUserByAuthIdentity asks for exactly one id, so the number of entries decides the outcome:
    // 0 fails with ILLEGAL_ARGUMENT, 1 is the answer, and 2 or more fail with ILLEGAL_STATE, since
    // one id can't stand for several users.
    if (users.empty()) {
      callback_->onFailure(TellovantExceptionPtr::make(
          TellovantException(ErrorCode::ILLEGAL_ARGUMENT, std::string("No Tellovant User found for provided arguments"))));
    } else if (users.size() == 1) {
      // Only the user is passed on; the map's key is dropped without being compared with the id
      // that was asked for.
      callback_->onSuccess(users.begin()->second);
    } else {
      callback_->onFailure(TellovantExceptionPtr::make(
          TellovantException(ErrorCode::ILLEGAL_STATE, std::string("API returned unexpected amount of responses"))));
    }
  }
  void onFailure(TellovantExceptionPtr error) override { callback_->onFailure(std::move(error)); }

 private:
  const CallbackPtr<std::shared_ptr<PublicUser>> callback_;
};

// Gives the Facebook channel its browser-based plugin from the outset. The body uses none of this
// object's collaborator members, only InjectorClass and a registration that needs no session, so
// it does not depend on anything being set up in this object first.
TellovantShared::TellovantShared() {
  registerInviteChannelPlugin(
      std::string(invites::InviteChannelIds::FACEBOOK),
      InjectorClass::create<invites::BrowserSharePlugin>(std::make_shared<invites::FacebookShareLinkCreator>()));
}

// --- Prerequisites --------------------------------------------------------------------------------------

bool TellovantShared::hasInternetConnection() {
  return internetConnectivity_->isInternetAvailable();
}

bool TellovantShared::isSessionInitialized() {
  return sessionStateChecker_->isInitialized();
}

// The connection is tested before the session, so a call that is both offline and too early
// reports the missing connection. `name` serves only the message and should match the public
// method, as in "Can not call addFriend when internet connection is off".
void TellovantShared::checkOnlinePrerequisites(std::string_view name) {
  Check::Connection::isAvailable(hasInternetConnection(),
                                 "Can not call " + std::string(name) + " when internet connection is off");
  checkOfflinePrerequisites(name);
}

// For operations that need a session but are not refused without a network. The online variant
// ends in this same test, so the session message is the same for both.
void TellovantShared::checkOfflinePrerequisites(std::string_view name) {
  Check::State::is(isSessionInitialized(), "Tellovant SDK should be initialized before calling " + std::string(name));
}

std::shared_ptr<usermanagement::PrivateUser> TellovantShared::getPrivateUserFromRepository() {
  // The resolver is held weakly and may be gone. The lock keeps it alive until this method
  // returns.
  auto resolver = componentResolver_.lock();
  if (!resolver) throw internal::core::exception::NullPointerException(std::string("The component resolver is gone"));
  auto user = resolver->getRepository<usermanagement::UserManagementUserRepo>()->getPrivateUser();
  // Callers dereference the result without a test of their own, so a missing user has to be raised
  // here and must not be returned as null.
  if (!user) throw internal::core::exception::NullPointerException(std::string("There is no current user"));
  return user;
}

// Joins the session test and the lookup for getters that take no argument. Getters with a key
// spell out the two steps so that the key can be tested in between.
std::shared_ptr<usermanagement::PrivateUser> TellovantShared::currentUser(std::string_view name) {
  checkOfflinePrerequisites(name);
  return getPrivateUserFromRepository();
}

// --- Life cycle -----------------------------------------------------------------------------------------

void TellovantShared::init(Text appId) {
  // The listener gets its own references to both repositories and its own app id, so
  // onReadyForInit uses nothing of this object, whenever the initialiser calls it.
  sdkInitializer_->startInitialization(
      std::make_shared<InitListener>(coreAppRepo_, pushNotificationStateAppRepo_, std::move(appId)));
}

// The action either waits in the repository until OnInitializeCallback takes it or, once
// initialisation is over, runs at once on this thread. Its exceptions are logged in the first case
// and reach the caller in the second.
void TellovantShared::whenInitialized(std::function<void()> action) {
  // Calling an empty std::function raises std::bad_function_call, so an empty action is dropped
  // before it can be queued or run.
  if (!action) return;
  // The test and the storing are one step, so an initialisation completing in between cannot miss it.
  if (!coreAppRepo_->setOnInitializeUnlessInitialized(action)) action();
}

// Makes no call on coreAppRepo_ or the push repository, so this method does not itself remove a
// queued action, the user listener or the notification listener.
void TellovantShared::reset() {
  localStorage_->reset();
  analyticsDispatcher_->stopDispatching();
}

// Has no prerequisite check, so a resume that comes before initialisation is not refused here.
void TellovantShared::onResume() {
  invites::SendInviteUseCase::completePendingInvites(*invitesAppRepo_);
}

void TellovantShared::handleOnStartUnityEvent() {
  // Only a PendingUiThreadHandler has to be started. For another kind of handler the cast gives
  // null and the event does nothing.
  if (auto pending = std::dynamic_pointer_cast<internal::core::PendingUiThreadHandler>(uiThreadHandler_)) {
    pending->startHandler();
  }
}

// --- App sessions ---------------------------------------------------------------------------------------

bool TellovantShared::hasToTrackSessionEnd(int64_t inactiveStamp) {
  // The comparison is strict: with a stamp of 1000, a current time of 1000 + ONE_MIN_SEC still
  // belongs to the old session, and one unit more ends it. Both stamps come from the same
  // calculator, so their unit must also be that of ONE_MIN_SEC. If the clock was set back, the
  // difference is negative and the session goes on.
  return timestampCalculator_->calculateLocalTimestamp() - inactiveStamp > ONE_MIN_SEC;
}

// The event is created with the session's start, not its end, and carries the length as text:
// start 1000 and end 1450 give a DURATION of "450". The random UUID tells apart events that are
// otherwise equal.
void TellovantShared::trackEndSessionEvent(int64_t start, int64_t end) {
  auto properties = std::make_shared<AnalyticsEvent::Properties>();
  properties->emplace(std::string(AnalyticsEventDetails::Properties::DURATION), std::to_string(end - start));
  analyticsEventTracker_->trackAnalyticsEvent(
      AnalyticsEvent::create(std::string(AnalyticsEventDetails::Name::APP_SESSION_END), std::move(properties), start,
                             internal::core::util::Uuid::randomText()));
}

void TellovantShared::trackAppSessionEvent() {
  const int64_t active = localStorage_->getLong(LocalStorageKey::APPLICATION_DID_BECOME_ACTIVE_EVENT_TIMESTAMP);
  const int64_t inactive = localStorage_->getLong(LocalStorageKey::APPLICATION_DID_BECOME_INACTIVE_EVENT_TIMESTAMP);
  const std::string start(AnalyticsEventDetails::Name::APP_SESSION_START);
  // A stamp of 0 means that none is stored. On a first start both are missing, and after a
  // reported session the inactive one has been removed; either way there is no finished session to
  // report, only a new start.
  if (active == 0 || inactive == 0) {
    analyticsEventTracker_->trackAnalyticsEvent(start, nullptr);
  } else if (hasToTrackSessionEnd(inactive)) {
    // The end goes out before the new start, so the events keep the order of the sessions. With
    // active 1000, inactive 1600 and a long enough pause, this reports a session that began at
    // 1000 and lasted 600; the time spent in the background is not counted.
    trackEndSessionEvent(active, inactive);
    analyticsEventTracker_->trackAnalyticsEvent(start, nullptr);
    // Forgets the pause just reported. Otherwise a further call, with no new inactive stamp in
    // between, would report an end for the same pause again.
    localStorage_->remove(LocalStorageKey::APPLICATION_DID_BECOME_INACTIVE_EVENT_TIMESTAMP);
  }
  // Reached on every path. After a pause within the limit this is the only change: no event is
  // sent and the inactive stamp stays.
  localStorage_->putLong(LocalStorageKey::APPLICATION_DID_BECOME_ACTIVE_EVENT_TIMESTAMP,
                         timestampCalculator_->calculateLocalTimestamp());
}

// Only notes the time. Whether this pause ends the session is decided by trackAppSessionEvent,
// which compares the stamp with the time at which it is called.
void TellovantShared::applicationDidBecomeInactive() {
  localStorage_->putLong(LocalStorageKey::APPLICATION_DID_BECOME_INACTIVE_EVENT_TIMESTAMP,
                         timestampCalculator_->calculateLocalTimestamp());
  // The app may be stopped while in the background: the queued events go to storage now.
  analyticsQueueComponent_->flush();
}

void TellovantShared::resetUser(CompletionCallbackPtr callback) {
  // Both tests stand ahead of the first tracking call, so a refused reset leaves no end event
  // behind and the stored stamps as they were.
  checkOnlinePrerequisites("resetUser");
  checkCallback(callback);
  const int64_t active = localStorage_->getLong(LocalStorageKey::APPLICATION_DID_BECOME_ACTIVE_EVENT_TIMESTAMP);
  // Read once and used twice, as the old session's end and the new session's active stamp, so the
  // two sessions meet without a gap or an overlap.
  const int64_t now = timestampCalculator_->calculateLocalTimestamp();
  // Without an active stamp no session is running, so there is no end to report.
  if (active != 0) trackEndSessionEvent(active, now);
  // The old user's events are written before the stored user changes.
  analyticsQueueComponent_->flush();
  newUseCase<usermanagement::AuthenticateUserUseCase>()->execute(std::move(callback));
  // This stamp and the start event follow as soon as execute returns; they do not wait for the
  // callback. Without the new stamp, the next end event would count from the old user's start.
  localStorage_->putLong(LocalStorageKey::APPLICATION_DID_BECOME_ACTIVE_EVENT_TIMESTAMP, now);
  analyticsEventTracker_->trackAnalyticsEvent(std::string(AnalyticsEventDetails::Name::APP_SESSION_START), nullptr);
}

// --- Language and invites -------------------------------------------------------------------------------

std::string TellovantShared::getLanguage() {
  return localizationAppRepo_->getLanguageOrDefault();
}

void TellovantShared::setLanguage(Text languageCode) {
  // The argument is tested ahead of the prerequisites here, so an empty code is reported as a bad
  // argument even without a connection. There is no callback to hand on.
  Check::Argument::is(Check::notNullOrEmpty(languageCode), "Can not set null or empty language");
  checkOnlinePrerequisites("setLanguage");
  newUseCase<internal::l10n::UserSetLanguageUseCase>()->execute(languageCode);
}

bool TellovantShared::isInviteChannelAvailable(Text channelId) {
  // Only a null or empty id is refused. An id that matches no channel is no error and gives false
  // after the loop. The session test follows inside getInviteChannels, so a bad id is reported
  // before a missing session.
  Check::Argument::is(Check::notNullOrEmpty(channelId),
                      "ChannelId should be one of the constants defined in InviteChannelIds class");
  for (const auto& channel : getInviteChannels()) {
    // Null entries are skipped. The match is on the exact text, so case and surrounding blanks
    // count.
    if (channel && channel->getChannelId() == channelId) return true;
  }
  return false;
}

std::vector<std::shared_ptr<invites::InviteChannel>> TellovantShared::getInviteChannels() {
  checkOfflinePrerequisites("getInviteChannels");
  return newUseCase<invites::GetAvailableInviteChannelsUseCase>()->execute();
}

// Makes no session or connection test, so plugins can be registered before init, as the
// constructor does. Both arguments are tested for null, each with its own message.
void TellovantShared::registerInviteChannelPlugin(Text channelId,
                                                  std::shared_ptr<invites::SharedInviteChannelPlugin> plugin) {
  checkNotNull(channelId, "Can not call registerInviteChannelPlugin with null channelId");
  checkNotNull(plugin, "Can not call registerInviteChannelPlugin with null sharedInviteProviderPlugin");
  newUseCase<invites::RegisterInviteChannelPluginUseCase>()->execute(channelId, std::move(plugin));
}

void TellovantShared::sendInvite(Text channelId, std::shared_ptr<const invites::InviteContentInternal> content,
                                 std::shared_ptr<invites::LinkParams> linkParams,
                                 std::shared_ptr<invites::InviteCallback> callback) {
  // Only the prerequisites are tested here. The channel id, content, link parameters and callback
  // go on as given, null included, so what a null means is up to SendInviteUseCase.
  checkOnlinePrerequisites("sendInvite");
  newUseCase<invites::SendInviteUseCase>()->execute(channelId, std::move(content), std::move(linkParams),
                                                     std::move(callback));
}

void TellovantShared::createInviteLink(std::shared_ptr<invites::LinkParams> linkParams, CallbackPtr<Text> callback) {
  // Unlike sendInvite, creating a link is not refused here when the connection is off; only the
  // session is required. The arguments are passed on untested.
  checkOfflinePrerequisites("createInviteLink");
  newUseCase<invites::CreateInviteLinkUseCase>()->execute(std::move(linkParams), std::move(callback));
}

void TellovantShared::getReferralData(std::shared_ptr<invites::FetchReferralDataCallback> callback) {
  checkOfflinePrerequisites("getReferralData");
  // Goes to the one fetcher this object holds, not to a use case of its own, so all calls share
  // whatever that fetcher keeps.
  referralDataFetcher_->getLatestReferralData(std::move(callback));
}

void TellovantShared::getReferredUsers(CallbackPtr<std::vector<std::shared_ptr<invites::ReferredUser>>> callback) {
  checkOfflinePrerequisites("getReferredUsers");
  newUseCase<invites::GetReferredUsersUseCase>()->execute(std::move(callback));
}

// --- Current user ---------------------------------------------------------------------------------------

void TellovantShared::setOnUserChangedListener(std::shared_ptr<usermanagement::OnUserChangedListener> listener) {
  // Null must be refused because the repository takes it to mean that there is no listener;
  // removeOnUserChangedListener clears the slot in just that way. No session is needed, so a
  // listener can be in place before init.
  checkNotNull(listener, "OnUserChangedListener can not be null");
  coreAppRepo_->setOnUserChangedListener(std::move(listener));
}

void TellovantShared::removeOnUserChangedListener() { coreAppRepo_->setOnUserChangedListener(nullptr); }

void TellovantShared::setUserDetails(std::shared_ptr<usermanagement::UserUpdateInternal> update,
                                     CompletionCallbackPtr callback) {
  checkOnlinePrerequisites("setUserDetails");
  // Only the update is tested; the callback is handed on as given, unlike in removeAuthIdentity or
  // switchUser, where a null one raises here.
  checkNotNull(update, "UserUpdate can not be null");
  newUseCase<usermanagement::SetUserDetailsUseCase>()->execute(std::move(update), std::move(callback));
}

// This getter and those like it read the repository's user directly, with no connection and no
// callback. The temporary shared pointer keeps the user alive until the value to return has been
// made.
TellovantShared::Text TellovantShared::getUserId() { return currentUser("getUserId")->getId(); }

TellovantShared::Text TellovantShared::getDisplayName() {
  return currentUser("getDisplayName")->getDisplayName();
}

TellovantShared::Text TellovantShared::getAvatarUrl() {
  return currentUser("getAvatarUrl")->getAvatarUrl();
}

TellovantShared::Text TellovantShared::getPrivateProperty(Text key) {
  checkOfflinePrerequisites("getPrivateProperty");
  // Has to come before `*key`, since reading an empty optional is undefined. It also comes before
  // the lookup, so a null key is reported even when there is no current user. The other three
  // methods that take a key follow the same order.
  checkNotNull(key, KEY_CAN_NOT_BE_NULL);
  return getPrivateUserFromRepository()->getPrivateProperty(*key);
}

TellovantShared::Text TellovantShared::getPublicProperty(Text key) {
  checkOfflinePrerequisites("getPublicProperty");
  checkNotNull(key, KEY_CAN_NOT_BE_NULL);
  return getPrivateUserFromRepository()->getPublicProperty(*key);
}

bool TellovantShared::hasPrivateProperty(Text key) {
  checkOfflinePrerequisites("hasPrivateProperty");
  checkNotNull(key, KEY_CAN_NOT_BE_NULL);
  return getPrivateUserFromRepository()->hasPrivateProperty(*key);
}

bool TellovantShared::hasPublicProperty(Text key) {
  checkOfflinePrerequisites("hasPublicProperty");
  checkNotNull(key, KEY_CAN_NOT_BE_NULL);
  return getPrivateUserFromRepository()->hasPublicProperty(*key);
}

TellovantShared::PropertyMap TellovantShared::getAllPublicProperties() {
  return currentUser("getAllPublicProperties")->getAllPublicProperties();
}

TellovantShared::PropertyMap TellovantShared::getAllPrivateProperties() {
  return currentUser("getAllPrivateProperties")->getAllPrivateProperties();
}

void TellovantShared::addAuthIdentity(std::shared_ptr<usermanagement::AuthIdentity> identity,
                                      std::shared_ptr<usermanagement::AddAuthIdentityCallback> callback) {
  checkOnlinePrerequisites("addAuthIdentity");
  // The identity is tested here, but the callback goes to the use case as given.
  checkNotNull(identity, AUTH_IDENTITY_CAN_NOT_BE_NULL);
  newUseCase<usermanagement::AddAuthIdentityUseCase>()->execute(std::move(identity), std::move(callback));
}

void TellovantShared::removeAuthIdentity(Text providerId, CompletionCallbackPtr callback) {
  checkOnlinePrerequisites("removeAuthIdentity");
  checkNotNull(providerId, "ProviderId can not be null");
  checkCallback(callback);
  newUseCase<usermanagement::RemoveAuthIdentityUseCase>()->execute(std::move(providerId), std::move(callback));
}

// Being anonymous is worked out from the identities, not stored: with no entries the user is
// anonymous, and a single attached identity makes this false.
bool TellovantShared::isAnonymous() { return currentUser("isAnonymous")->getAuthIdentities().empty(); }

TellovantShared::PropertyMap TellovantShared::getAuthIdentities() {
  return currentUser("getAuthIdentities")->getAuthIdentities();
}

void TellovantShared::switchUser(std::shared_ptr<usermanagement::AuthIdentity> identity,
                                 CompletionCallbackPtr callback) {
  checkOnlinePrerequisites("switchUser");
  checkNotNull(identity, AUTH_IDENTITY_CAN_NOT_BE_NULL);
  checkCallback(callback);
  newUseCase<usermanagement::SwitchUserUseCase>()->execute(std::move(identity), std::move(callback));
}

// --- Other users and friends ----------------------------------------------------------------------------

void TellovantShared::getUserByAuthIdentity(Text providerId, Text userId,
                                            CallbackPtr<std::shared_ptr<PublicUser>> callback) {
  checkOnlinePrerequisites("getUserByAuthIdentity");
  checkNotNull(providerId, PROVIDER_ID_CAN_NOT_BE_NULL);
  checkNotNull(userId, "User id can not be null");
  checkCallback(callback);
  // A lookup for one user is sent as a list with one id, and SingleUserCallback turns the
  // resulting map back into one user or a failure. `*userId` relies on the null test above.
  newUseCase<usermanagement::FetchPublicUsersByAuthIdentitiesUseCase>()->execute(
      std::move(providerId), std::vector<std::string>{std::move(*userId)},
      std::make_shared<SingleUserCallback>(std::move(callback)));
}

void TellovantShared::getUsersByAuthIdentities(
    Text providerId, Texts userIds, CallbackPtr<std::unordered_map<std::string, std::shared_ptr<PublicUser>>> callback) {
  checkOnlinePrerequisites("getUsersByAuthIdentities");
  checkNotNull(providerId, PROVIDER_ID_CAN_NOT_BE_NULL);
  checkNotNull(userIds, "List of user ids can not be null");
  checkCallback(callback);
  // The same use case as for a single user, but the map goes to the callback unchanged, so an
  // empty map is no failure here.
  newUseCase<usermanagement::FetchPublicUsersByAuthIdentitiesUseCase>()->execute(
      std::move(providerId), std::move(userIds), std::move(callback));
}

void TellovantShared::getUserById(Text userId, CallbackPtr<std::shared_ptr<PublicUser>> callback) {
  checkOnlinePrerequisites("getUserById");
  checkNotNull(userId, "UserId can not be null");
  checkCallback(callback);
  newUseCase<usermanagement::FetchPublicUserUseCase>()->execute(std::move(userId), std::move(callback));
}

void TellovantShared::findUsers(std::shared_ptr<usermanagement::UsersQuery> query,
                                CallbackPtr<std::vector<std::shared_ptr<usermanagement::UserReference>>> callback) {
  checkOnlinePrerequisites("findUsers");
  checkNotNull(query, QUERY_CAN_NOT_BE_NULL);
  checkCallback(callback);
  newUseCase<usermanagement::FindUsersUseCase>()->execute(std::move(query), std::move(callback));
}

void TellovantShared::addFriend(Text userId, CallbackPtr<int32_t> callback) {
  checkOnlinePrerequisites("addFriend");
  checkNotNull(userId, USER_ID_CAN_NOT_BE_NULL);
  checkCallback(callback);
  newUseCase<socialgraph::AddFriendUseCase>()->execute(std::move(userId), std::move(callback));
}

void TellovantShared::addFriendsByAuthIdentities(Text providerId, Texts userIds, CallbackPtr<int32_t> callback) {
  checkOnlinePrerequisites("addFriendsByAuthIdentities");
  checkNotNull(providerId, PROVIDER_ID_CAN_NOT_BE_NULL);
  // Tests for null only; an empty list is passed on to the use case. The same holds for
  // removeFriendsByAuthIdentities.
  checkNotNull(userIds, USER_IDS_LIST_CAN_NOT_BE_NULL);
  checkCallback(callback);
  newUseCase<socialgraph::AddFriendsByAuthIdentityUseCase>()->execute(std::move(providerId), std::move(userIds),
                                                                       std::move(callback));
}

void TellovantShared::removeFriend(Text userId, CallbackPtr<int32_t> callback) {
  checkOnlinePrerequisites("removeFriend");
  checkNotNull(userId, USER_ID_CAN_NOT_BE_NULL);
  checkCallback(callback);
  newUseCase<socialgraph::RemoveFriendUseCase>()->execute(std::move(userId), std::move(callback));
}

void TellovantShared::removeFriendsByAuthIdentities(Text providerId, Texts userIds, CallbackPtr<int32_t> callback) {
  checkOnlinePrerequisites("removeFriendsByAuthIdentities");
  checkNotNull(providerId, PROVIDER_ID_CAN_NOT_BE_NULL);
  checkNotNull(userIds, USER_IDS_LIST_CAN_NOT_BE_NULL);
  checkCallback(callback);
  newUseCase<socialgraph::RemoveFriendsByAuthIdentityUseCase>()->execute(std::move(providerId), std::move(userIds),
                                                                          std::move(callback));
}

// An empty list passes on purpose of the operation: it asks for the friends to be cleared. The
// callback reports completion without a number, because a list that counts as unchanged is not
// sent and then has no number from the server.
void TellovantShared::setFriends(Texts userIds, CompletionCallbackPtr callback) {
  checkOnlinePrerequisites("setFriends");
  // Raises at the caller. Without this test the use case would report a null list too, but through
  // the callback and with code 204.
  checkNotNull(userIds, USER_IDS_LIST_CAN_NOT_BE_NULL);
  checkCallback(callback);
  newUseCase<socialgraph::SetFriendsUseCase>()->execute(std::move(userIds), std::move(callback));
}

void TellovantShared::setFriendsByAuthIdentities(Text providerId, Texts userIds, CompletionCallbackPtr callback) {
  checkOnlinePrerequisites("setFriendsByAuthIdentities");
  // A test for null only. An empty provider id is refused further on, by the use case, and that
  // failure comes through the callback instead of being raised here.
  checkNotNull(providerId, PROVIDER_ID_CAN_NOT_BE_NULL);
  checkNotNull(userIds, USER_IDS_LIST_CAN_NOT_BE_NULL);
  checkCallback(callback);
  newUseCase<socialgraph::SetFriendsByAuthIdentitiesUseCase>()->execute(std::move(providerId), std::move(userIds),
                                                                         std::move(callback));
}

void TellovantShared::isFriend(Text userId, CallbackPtr<bool> callback) {
  checkOnlinePrerequisites("isFriend");
  checkNotNull(userId, USER_ID_CAN_NOT_BE_NULL);
  checkCallback(callback);
  newUseCase<socialgraph::IsFriendUseCase>()->execute(std::move(userId), std::move(callback));
}

void TellovantShared::getFriendsCount(CallbackPtr<int32_t> callback) {
  checkOnlinePrerequisites("getFriendsCount");
  checkCallback(callback);
  newUseCase<socialgraph::GetFriendsCountUseCase>()->execute(std::move(callback));
}

void TellovantShared::getFriends(int32_t offset, int32_t limit,
                                 CallbackPtr<std::vector<std::shared_ptr<PublicUser>>> callback) {
  checkOnlinePrerequisites("getFriends");
  checkCallback(callback);
  // Refuses a bad page before a use case is created. As it follows the callback test, a call with
  // a null callback and a bad page reports the callback.
  checkPage(offset, limit);
  newUseCase<socialgraph::GetFriendsUseCase>()->execute(offset, limit, std::move(callback));
}

void TellovantShared::getSuggestedFriends(int32_t offset, int32_t limit,
                                          CallbackPtr<std::vector<std::shared_ptr<socialgraph::SuggestedFriend>>> callback) {
  checkOnlinePrerequisites("getSuggestedFriends");
  checkCallback(callback);
  checkPage(offset, limit);
  newUseCase<socialgraph::GetSuggestedFriendsUseCase>()->execute(offset, limit, std::move(callback));
}

void TellovantShared::getFriendsReferences(
    CallbackPtr<std::vector<std::shared_ptr<usermanagement::UserReference>>> callback) {
  // The references are asked for without a page, unlike in getFriends, so there is no range to
  // check.
  checkOnlinePrerequisites("getFriendsReferences");
  checkCallback(callback);
  newUseCase<socialgraph::GetFriendsReferencesUseCase>()->execute(std::move(callback));
}

// --- Activity feeds -------------------------------------------------------------------------------------

void TellovantShared::getStickyActivities(Text feed, CallbackPtr<Posts> callback) {
  checkOnlinePrerequisites("getStickyActivities");
  checkCallback(callback);
  // An empty feed name is refused like a null one. The test comes after the callback's, so a null
  // callback is reported first.
  Check::Argument::is(Check::notNullOrEmpty(feed), "Feed can not be null or empty");
  newUseCase<activities::GetStickyActivitiesUseCase>()->execute(feed, std::move(callback));
}

void TellovantShared::getActivities(std::shared_ptr<activities::ActivitiesQuery> query, CallbackPtr<Posts> callback) {
  checkOnlinePrerequisites("getActivities");
  checkNotNull(query, QUERY_CAN_NOT_BE_NULL);
  checkCallback(callback);
  // The query's own rules are applied before a use case exists, so an exception from validate
  // reaches the caller directly and not through the callback. The null test above must come first,
  // because the query is dereferenced here.
  activities::ActivitiesQueryAccessHelper::decorate(*query).validate();
  newUseCase<activities::GetActivitiesUseCase>()->execute(query, std::move(callback));
}

void TellovantShared::getActivity(Text activityId, PostCallbackPtr callback) {
  checkOnlinePrerequisites("getActivity");
  checkNotNull(activityId, ACTIVITY_ID_CAN_NOT_BE_NULL);
  checkCallback(callback);
  newUseCase<activities::GetActivityUseCase>()->execute(activityId, std::move(callback));
}

void TellovantShared::postActivity(std::shared_ptr<activities::ActivityPostContentInternal> content,
                                   PostCallbackPtr callback) {
  checkOnlinePrerequisites("postActivity");
  // Only the callback is tested here; the content goes to PostActivityUseCase as given, null
  // included.
  checkCallback(callback);
  newUseCase<activities::PostActivityUseCase>()->execute(content, std::move(callback));
}

void TellovantShared::likeActivity(Text activityId, bool isLiked, PostCallbackPtr callback) {
  checkOnlinePrerequisites("likeActivity");
  checkNotNull(activityId, ACTIVITY_ID_CAN_NOT_BE_NULL);
  checkCallback(callback);
  newUseCase<activities::LikeActivityUseCase>()->execute(activityId, isLiked, std::move(callback));
}

void TellovantShared::getActivityLikers(Text activityId, int32_t offset, int32_t limit,
                                        CallbackPtr<std::vector<std::shared_ptr<activities::PostAuthor>>> callback) {
  checkOnlinePrerequisites("getActivityLikers");
  checkNotNull(activityId, ACTIVITY_ID_CAN_NOT_BE_NULL);
  checkCallback(callback);
  // Does not call checkPage, unlike getFriends: offset and limit go to the use case as given.
  newUseCase<activities::GetActivityLikersUseCase>()->execute(activityId, offset, limit, std::move(callback));
}

void TellovantShared::reportActivity(Text activityId, std::optional<activities::ReportingReason> reason,
                                     CompletionCallbackPtr callback) {
  checkOnlinePrerequisites("reportActivity");
  checkNotNull(activityId, ACTIVITY_ID_CAN_NOT_BE_NULL);
  // The reason is optional so that a missing one can be told from a real one. This test is what
  // allows `*reason` below, where the use case gets the plain value.
  checkNotNull(reason, "ReportingReason can not be null");
  checkCallback(callback);
  newUseCase<activities::ReportActivityUseCase>()->execute(activityId, *reason, std::move(callback));
}

void TellovantShared::deleteActivity(Text activityId, CompletionCallbackPtr callback) {
  checkOnlinePrerequisites("deleteActivity");
  checkNotNull(activityId, ACTIVITY_ID_CAN_NOT_BE_NULL);
  checkCallback(callback);
  newUseCase<activities::DeleteActivityUseCase>()->execute(activityId, std::move(callback));
}

void TellovantShared::findTags(std::shared_ptr<activities::TagsQuery> query,
                               CallbackPtr<std::vector<std::string>> callback) {
  checkOnlinePrerequisites("findTags");
  checkNotNull(query, "Tags query can not be null");
  checkCallback(callback);
  newUseCase<activities::FindTagsUseCase>()->execute(query, std::move(callback));
}

// --- Push notifications and the inbox -------------------------------------------------------------------

void TellovantShared::registerForPushNotifications() {
  checkOnlinePrerequisites("registerForPushNotifications");
  newUseCase<pushnotifications::RegisterForPushNotificationsUseCase>()->execute();
}

void TellovantShared::registerOnPushServer(Text token, CompletionCallbackPtr callback) {
  checkOnlinePrerequisites("registerOnPushServer");
  // Neither the token nor the callback is tested here; both go to the use case as given.
  newUseCase<pushnotifications::RegisterOnPushServerUseCase>()->execute(std::move(token), std::move(callback));
}

void TellovantShared::processPendingPushNotification(
    std::shared_ptr<pushnotifications::VisibleNotificationContainer> container) {
  // Runs the same use case that PendingPushCallback starts after initialisation, but without its
  // try block, so an exception from it reaches the caller here.
  newUseCase<pushnotifications::ProcessPushNotificationCompositeUseCase>()->execute(container);
}

void TellovantShared::setNotificationListener(std::shared_ptr<pushnotifications::NotificationListener> listener) {
  // A null listener counts as an illegal state here, not as an illegal argument as in
  // setOnUserChangedListener. There is no session test, so the listener can be set before init.
  Check::State::is(listener != nullptr, "Can not set null NotificationListener");
  pushNotificationStateAppRepo_->setNotificationListener(std::move(listener));
}

void TellovantShared::getNotifications(
    std::shared_ptr<pushnotifications::NotificationsQuery> query,
    CallbackPtr<std::vector<std::shared_ptr<pushnotifications::Notification>>> callback) {
  // Here and in the operations down to sendNotification the arguments are tested before the
  // prerequisites, so a null callback is reported even when the connection is off. The friend and
  // feed operations do it the other way round, so reordering the tests changes which exception an
  // app gets.
  checkCallback(callback);
  checkNotNull(query, QUERY_CAN_NOT_BE_NULL);
  checkOnlinePrerequisites("getNotifications");
  newUseCase<pushnotifications::GetNotificationsUseCase>()->execute(std::move(query), std::move(callback));
}

void TellovantShared::getNotificationsCount(std::shared_ptr<pushnotifications::NotificationsCountQuery> query,
                                            CallbackPtr<int32_t> callback) {
  checkCallback(callback);
  checkNotNull(query, QUERY_CAN_NOT_BE_NULL);
  checkOnlinePrerequisites("getNotificationsCount");
  newUseCase<pushnotifications::GetNotificationsCountUseCase>()->execute(std::move(query), std::move(callback));
}

void TellovantShared::setNotificationsRead(Texts notificationIds, bool read, CompletionCallbackPtr callback) {
  checkCallback(callback);
  checkNotNull(notificationIds, "Notifications list can not be null");
  checkOnlinePrerequisites("setNotificationsRead");
  // Takes the list out of its optional, which the test above has shown to be filled, so the use
  // case gets a plain vector. An empty list passes.
  newUseCase<pushnotifications::SetNotificationsReadUseCase>()->execute(std::move(*notificationIds), read,
                                                                         std::move(callback));
}

void TellovantShared::setPushNotificationsEnabled(bool enabled, CompletionCallbackPtr callback) {
  checkCallback(callback);
  checkOnlinePrerequisites("setPushNotificationsEnabled");
  newUseCase<pushnotifications::SetPushNotificationsEnabledUseCase>()->execute(enabled, std::move(callback));
}

void TellovantShared::isPushNotificationsEnabled(CallbackPtr<bool> callback) {
  checkCallback(callback);
  checkOnlinePrerequisites("isPushNotificationsEnabled");
  newUseCase<pushnotifications::IsPushNotificationsEnabledUseCase>()->execute(std::move(callback));
}

void TellovantShared::sendNotification(Texts userIds, std::shared_ptr<pushnotifications::NotificationContent> content,
                                       CallbackPtr<std::shared_ptr<pushnotifications::NotificationsSummary>> callback) {
  // An empty list is refused as well as a null one, with the same message, unlike in setFriends,
  // where an empty list has a meaning of its own. The `*userIds` below depends on this test.
  Check::Argument::is(Check::notNullOrEmpty(userIds), "User list can not be null");
  checkNotNull(content, "Notification content can not be null");
  checkCallback(callback);
  checkOnlinePrerequisites("sendNotification");
  newUseCase<pushnotifications::SendNotificationsUseCase>()->execute(std::move(*userIds), std::move(content),
                                                                      std::move(callback));
}

// --- Purchases ------------------------------------------------------------------------------------------

void TellovantShared::trackPurchase(std::shared_ptr<iap::PurchaseData> purchase) {
  // The purchase is tested first, then the session. No connection is asked for, because the
  // purchase goes to the event tracker and no callback waits for an answer.
  checkNotNull(purchase, "PurchaseData cannot be null");
  checkOfflinePrerequisites("trackPurchase");
  // Returns nothing that is looked at, so a refusal can only come as an exception. It has to stand
  // before the tracking call, which would otherwise record the purchase regardless.
  inAppPurchaseAppRepo_->checkManualTrackingAllowed();
  analyticsEventTracker_->trackManualPurchaseData(purchase);
}

}  // namespace tellovant::sdk
