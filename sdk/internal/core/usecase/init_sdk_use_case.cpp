/*
 * Turns an app id into a committed session. execute claims the INITIALIZING state, makes a Run
 * with its own repository pool and subscribes the chain built by initialization on a background
 * scheduler. The steps pass values down the chain and park in the pool what later steps need. The
 * last step commits the pool and marks both scopes initialised, after which afterCommit does the
 * follow-up work. A failure of the chain, or of putting it together, goes to onFailure, which
 * gives the claimed state back; without that, later calls would be refused as already started.
 */
#include "sdk/internal/core/usecase/init_sdk_use_case.h"

#include <exception>
#include <set>
#include <utility>

#include "sdk/iap/purchase_data_handler_func.h"
#include "sdk/internal/analytics/analytics_repo.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/exception/tellovant_exception_adapter.h"
#include "sdk/internal/core/func/timeout_retry_func.h"
#include "sdk/internal/core/func/validate_app_id_func.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/internal/core/meta_data_key.h"
#include "sdk/internal/core/repository/core_session_repo.h"
#include "sdk/internal/core/repository/repository_pool.h"
#include "sdk/internal/core/util/check.h"
#include "sdk/internal/functional/reactive/item_required_subscriber.h"
#include "sdk/internal/l10n/get_device_language_code_func.h"
#include "sdk/internal/l10n/validate_language_code_func.h"
#include "sdk/internal/util/sdk_utils.h"
#include "sdk/invites/check_facebook_referrer_func.h"
#include "sdk/invites/check_google_play_referrer_func.h"
#include "sdk/invites/fetch_invite_channel_list_func.h"
#include "sdk/invites/invites_session_repo.h"
#include "sdk/invites/process_app_open_func.h"
#include "sdk/pushnotifications/push_notifications_config_session_repo.h"
#include "sdk/pushnotifications/register_for_push_notifications_func.h"
#include "sdk/tellovant_initialization_exception.h"
#include "sdk/usermanagement/authenticate_func.h"
#include "sdk/usermanagement/load_user_credentials_from_local_storage_func.h"
#include "sdk/usermanagement/save_session_data_to_session_repo_func.h"
#include "sdk/usermanagement/save_user_credentials_to_local_storage_func.h"
#include "sdk/usermanagement/user_changed_use_case.h"
#include "sdk/usermanagement/user_management_user_repo.h"

namespace tellovant::sdk::internal::core::usecase {

namespace {

using component::InjectorClass;
using functional::Void;
using functional::reactive::Observable;
using repository::CoreSessionRepo;
using repository::RepositoryPool;
using repository::RepositoryScope;
using repository::ScopeState;

log::Log& logger() {
  return log::TvLog::of<InitSdkUseCase>();
}

// Runs one step after the commit; its failure is logged and the next step runs.
template <class F>
void bestEffort(const char* step, F&& action) {
  try {
    action();
  } catch (...) {
    logger().warn("Initialization step after success failed (%s): %s", step,
                  exception::toStringOf(std::current_exception()));
  }
}

}  // namespace

// What one run shares between its steps.
struct InitSdkUseCase::Run {
  // Absent means that the first step of the chain reads the id from the app's meta-data.
  std::optional<std::string> appId;
  std::shared_ptr<CompletionCallback> callback;
  // One pool serves all attempts of the run, so a retry overwrites what an earlier attempt stored.
  // It is null until execute fills it, and repository() must not be called before that.
  std::shared_ptr<RepositoryPool> pool;
  // Both flags are read once, before the chain is built, so every attempt and the steps after the
  // commit see the same answers.
  bool isNewInstall = false;
  bool isFirstAppOpen = false;

  // Gives the run's own repository from the pool, which holds the new session's data before the
  // commit publishes it.
  template <class R>
  std::shared_ptr<R> repository() const {
    return pool->getRepository<R>();
  }
};

// Runs before the state is claimed, so a missing collaborator raises to the caller and leaves
// nothing to give back. The component resolver is not in the list: it is held weakly and is tested
// when the commit step locks it.
void InitSdkUseCase::requireCollaborators() const {
  using component::requireInjected;
  requireInjected(superProperties_, "superProperties");
  requireInjected(metaDataReader_, "metaDataReader");
  requireInjected(backgroundSchedulers_, "backgroundSchedulers");
  requireInjected(scheduler_, "scheduler");
  requireInjected(coreSessionRepoHolder_, "coreSessionRepoHolder");
  requireInjected(coreAppRepo_, "coreAppRepo");
  requireInjected(localizationAppRepo_, "localizationAppRepo");
  requireInjected(invitesAppRepo_, "invitesAppRepo");
  requireInjected(analyticsDispatcher_, "analyticsDispatcher");
  requireInjected(localStorage_, "localStorage");
  requireInjected(uiThreadHandler_, "uiThreadHandler");
  requireInjected(inAppPurchaseAppRepo_, "inAppPurchaseAppRepo");
}

void InitSdkUseCase::execute(std::optional<std::string> appId, std::shared_ptr<CompletionCallback> callback) {
  logger().debug("InitSdkUseCase.execute called");
  util::Check::Argument::is(callback != nullptr, "Can not execute InitSdkUseCase with null callback");
  requireCollaborators();

  // The state test and the move to INITIALIZING are one step under the repository's lock; the callback
  // is called after it is released, so a host calling back into the SDK from it cannot deadlock.
  switch (coreAppRepo_->tryStartInitialization()) {
    // The given app id is not looked at here: a call with another id still reports success and
    // changes nothing.
    case ScopeState::INITIALIZED:
      callback->onSuccess();
      return;
    case ScopeState::INITIALIZING:
      callback->onFailure(TellovantExceptionPtr::make(
          TellovantInitializationException(std::string("Tellovant initialization has already started."))));
      return;
    default:
      break;
  }

  auto run = std::make_shared<Run>();
  run->appId = std::move(appId);
  run->callback = std::move(callback);
  // The state is INITIALIZING from here on, so a throw must end in onFailure rather than leave
  // execute.
  try {
    run->pool = std::make_shared<RepositoryPool>(std::set<RepositoryScope>{RepositoryScope::SESSION, RepositoryScope::USER});
    // Until the holder is reset, by the commit step or by onFailure, it is pointed at this run's
    // CoreSessionRepo. The provider captures the pool alone, not the run and its callback.
    coreSessionRepoHolder_->setProvider(communication::CoreSessionRepoHolder::RepoProvider::of(
        [pool = run->pool] { return pool->getRepository<CoreSessionRepo>(); }));
    run->isNewInstall = superProperties_->isNewInstall();
    run->isFirstAppOpen = sdk::internal::util::SdkUtils::peekFirstAppOpen(localStorage_);

    // The subscription holds this reference, so the caller may drop the use case as soon as
    // execute returns.
    auto self = shared_from_this();
    // With 3 retries the steps run at most four times: the first attempt and three more.
    auto retry = std::make_shared<func::TimeoutRetryFunc>(std::make_shared<func::PassThroughRetryFunc>(), RETRY_TIMES,
                                                          RETRY_DELAY_SECONDS, util::TimeUnit::SECONDS);
    // A chain that ends without committing is a failed run, so that the session never stays
    // INITIALIZING and the host always hears an outcome.
    const auto noResult = std::make_exception_ptr(
        TellovantInitializationException(std::string("Tellovant initialization ended without a result.")));
    // The retry wraps only the steps up to the commit. The empty-chain error is added outside it
    // and so is not retried, and afterCommit, further down, cannot cause the steps to run again.
    // The run's flags must be set before this call, because building the chain copies them into
    // the referrer and app-open steps.
    functional::reactive::orErrorWhenEmpty(initialization(run).retryWhen(retry), noResult)
        .map([self, run](Void) {
          // Placed before observeOn, so this work stays off the main thread.
          self->afterCommit(run);
          return Void{};
        })
        .observeOn(scheduler_)
        .subscribeOn(backgroundSchedulers_->getScheduler())
        .subscribe([](Void) { logger().debug("InitSdkUseCase callback success"); },
                   [self, run](std::exception_ptr error) { self->onFailure(run, error); });
  } catch (...) {
    // Reached when building or subscribing the chain throws, for example when a step cannot be
    // created. The callback is then called on the thread that called execute.
    onFailure(run, std::current_exception());
  }
}

// Builds the chain once per run; a retry subscribes to it again, so the step objects created here
// serve every attempt. The commit comes last, so an attempt that fails in an earlier step has
// published nothing from the pool.
Observable<Void> InitSdkUseCase::initialization(const std::shared_ptr<Run>& run) const {
  using namespace usermanagement;
  using AppIdAndUser = SaveUserCredentialsToLocalStorageFunc::AppIdAndUser;
  // The steps capture these local copies instead of this, so the chain does not depend on the use
  // case's lifetime.
  auto metaDataReader = metaDataReader_;
  auto localizationAppRepo = localizationAppRepo_;
  auto inAppPurchaseAppRepo = inAppPurchaseAppRepo_;
  auto invitesAppRepo = invitesAppRepo_;
  auto superProperties = superProperties_;
  auto coreAppRepo = coreAppRepo_;
  auto holder = coreSessionRepoHolder_;
  // The copy stays weak, so a pending run does not keep the resolver alive.
  auto resolver = componentResolver_;

  return Observable<std::optional<std::string>>::just(run->appId)
      .map([metaDataReader](std::optional<std::string> appId) {
        // Only an absent id falls back to the setting; a given one goes to validation as it is.
        return appId ? appId : metaDataReader->getString(MetaDataKey::APP_ID);
      })
      .map(func::ValidateAppIdFunc::create())
      .map([run](AppId appId) {
        // The id is parked in the session repository because the next steps carry the language
        // code down the chain instead.
        run->repository<CoreSessionRepo>()->setAppId(std::move(appId));
        return Void{};
      })
      .map(InjectorClass::create<l10n::GetDeviceLanguageCodeFunc>())
      .map(InjectorClass::create<l10n::ValidateLanguageCodeFunc>())
      .map([localizationAppRepo, run](std::string code) {
        // This repository lies outside the run's pool, so the language is set at once and does not
        // wait for the commit.
        localizationAppRepo->setUserLanguageCode(std::move(code));
        // Puts the app id back on the chain as the input for loading the credentials.
        return run->repository<CoreSessionRepo>()->getAppId();
      })
      .map(InjectorClass::create<LoadUserCredentialsFromLocalStorageFunc>())
      .flatMap(InjectorClass::create<AuthenticateFunc>())
      .map(InjectorClass::create<SaveSessionDataToSessionRepoFunc>())
      .map([run, superProperties, inAppPurchaseAppRepo](std::shared_ptr<AuthResponse> answer) {
        auto session = run->repository<CoreSessionRepo>();
        auto users = run->repository<UserManagementUserRepo>();
        users->setPrivateUser(answer->getPrivateUser());
        run->repository<analytics::AnalyticsRepo>()->setSystemUpTime(superProperties->getSystemUpTime());
        run->repository<pushnotifications::PushNotificationsConfigSessionRepo>()->setConfigs(
            answer->getPushNotificationsConfigs());
        session->setApplicationInfo(answer->getApplicationInfo());
        const auto& info = answer->getApplicationInfo();
        // Tracking is off when the answer has no application info or the property is not set. Like
        // the language, this is written directly and not through the pool.
        inAppPurchaseAppRepo->setPurchaseTrackingEnabled(
            info && info->getBoolProperty(ApplicationInfo::TRACK_PURCHASES, false));
        return AppIdAndUser::nullableTupleFrom(session->getAppId(), users->getPrivateUser());
      })
      .map(InjectorClass::create<SaveUserCredentialsToLocalStorageFunc>())
      .flatMap(InjectorClass::create<invites::FetchInviteChannelListFunc>())
      .map([run](std::shared_ptr<invites::InviteChannelsDescriptor> descriptor) {
        run->repository<invites::InvitesSessionRepo>()->setInviteChannelsDescriptor(std::move(descriptor));
        return Void{};
      })
      .flatMap(InjectorClass::create<invites::CheckGooglePlayReferrerFunc>(run->isFirstAppOpen, run->isNewInstall))
      .flatMap(InjectorClass::create<invites::CheckFacebookReferrerFunc>(run->isFirstAppOpen, run->isNewInstall))
      .flatMap(InjectorClass::create<invites::ProcessAppOpenFunc>(std::nullopt, run->isFirstAppOpen, run->isNewInstall))
      .map([invitesAppRepo](std::shared_ptr<invites::ReferralData> referralData) {
        // Also outside the pool, so the referral data is stored just before the commit and not as
        // part of it.
        invitesAppRepo->setReferralData(std::move(referralData));
        return Void{};
      })
      .map([run, resolver, coreAppRepo, holder](Void) {
        auto owner = resolver.lock();
        // Raised before anything is committed, so the run fails with its pool unpublished.
        if (!owner) throw exception::IllegalStateException(std::string("The component resolver is gone"));
        // The commit precedes the state change, so whoever sees INITIALIZED finds the new
        // repositories in place. The holder is reset last, when the run's own pool need no longer
        // be reached through it.
        owner->commitRepositoryTransaction(*run->pool);
        coreAppRepo->completeInitialization(RepositoryScope::SESSION);
        coreAppRepo->completeInitialization(RepositoryScope::USER);
        holder->reset();
        return Void{};
      });
}

// Each step has its own guard, so a failing one does not stop those after it. Success is posted
// first and post does not wait, so the host need not wait for the rest. An exception from
// onSuccess itself is raised in the posted task, outside the guard.
void InitSdkUseCase::afterCommit(const std::shared_ptr<Run>& run) const {
  bestEffort("success", [&] { uiThreadHandler_->post([callback = run->callback] { callback->onSuccess(); }); });
  bestEffort("user changed", [] { InjectorClass::create<usermanagement::UserChangedUseCase>()->execute(); });
  bestEffort("first app open", [&] {
    if (run->isFirstAppOpen) sdk::internal::util::SdkUtils::recordFirstAppOpen(localStorage_);
  });
  bestEffort("analytics dispatch", [&] { analyticsDispatcher_->startDispatching(); });
  bestEffort("push registration", [&] {
    InjectorClass::create<pushnotifications::RegisterForPushNotificationsFunc>()->callVoid(
        sdk::internal::util::SdkUtils::isAutoRegisterForPushEnabled(metaDataReader_));
  });
  // Uses the flag taken at the start, so the marker written a few steps earlier does not change
  // the answer.
  bestEffort("purchase tracking",
             [&] { InjectorClass::create<iap::PurchaseDataHandlerFunc>(run->isFirstAppOpen)->callVoid(); });
}

// Serves both a failed chain and a failed set-up. It frees both scopes and the holder, and leaves
// alone what the steps wrote outside the pool.
void InitSdkUseCase::onFailure(const std::shared_ptr<Run>& run, const std::exception_ptr& error) const {
  logger().debug("InitSdkUseCase callback failure");
  logger().debug(error);
  coreAppRepo_->initializationFailed(RepositoryScope::SESSION);
  coreAppRepo_->initializationFailed(RepositoryScope::USER);
  coreSessionRepoHolder_->reset();
  // Comes last, so a host that starts initialisation again from onFailure finds the state already
  // given back and is not refused because of this run.
  run->callback->onFailure(exception::TellovantExceptionAdapter::upgradeToTellovantException(error));
}

}  // namespace tellovant::sdk::internal::core::usecase
