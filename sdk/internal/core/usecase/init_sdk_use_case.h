// Brings the SDK session up. From the app id (given, or the app's "tellovant.sdk.AppId" setting) it
// validates the id, picks the language, authenticates the device's user (a new anonymous one when no
// credentials are stored), fills fresh SESSION and USER repositories in a transaction of its own, saves
// the credentials, fetches the invite channels, collects the referrers and sends the app-open request,
// then commits the transaction: from that moment the session is initialised. A connection time-out
// anywhere before the commit runs the steps again, 1 second later, at most 3 times in one run.
//
// Success is reported once, on the UI thread, as soon as the commit is done; what follows it (the
// user-changed signal, analytics dispatch, push registration, purchase tracking and the first-open
// marker) is best effort: a failure there is logged and never becomes a second outcome. A failure
// before the commit returns the scopes to UNINITIALIZED and reaches the callback on the main-thread
// scheduler. The first-open marker is written only after a run committed, so a failed first run leaves
// the next one the first-open work.
//
// Make it with InjectorClass::create, one per run; execute may be called from any thread. Only one
// run is under way at a time in a process: a second start while one runs is refused.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/completion_callback.h"
#include "sdk/iap/in_app_purchase_app_repo.h"
#include "sdk/internal/analytics/analytics_dispatcher.h"
#include "sdk/internal/core/communication/core_session_repo_holder.h"
#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/meta_data_reader.h"
#include "sdk/internal/core/repository/core_app_repo.h"
#include "sdk/internal/core/super_properties.h"
#include "sdk/internal/core/ui_thread_handler.h"
#include "sdk/internal/core/usecase/use_case.h"
#include "sdk/internal/functional/reactive/observable.h"
#include "sdk/internal/functional/reactive/scheduler.h"
#include "sdk/internal/functional/reactive/schedulers_factory.h"
#include "sdk/internal/l10n/localization_app_repo.h"
#include "sdk/invites/invites_app_repo.h"

namespace tellovant::sdk::internal::core::usecase {

class InitSdkUseCase final : public UseCase, public std::enable_shared_from_this<InitSdkUseCase> {
 public:
  // Time-outs retried per run, and the pause before each retry in seconds.
  static constexpr int32_t RETRY_TIMES = 3;
  static constexpr int32_t RETRY_DELAY_SECONDS = 1;

  // Starts a run for `appId` (absent: the app's setting) and returns. Already initialised: onSuccess at
  // once on this thread. A run under way: onFailure at once on this thread with
  // TellovantInitializationException (203) "Tellovant initialization has already started.". A null
  // callback raises IllegalArgumentException "Can not execute InitSdkUseCase with null callback".
  void execute(std::optional<std::string> appId, std::shared_ptr<CompletionCallback> callback);

  static auto injection() {
    return component::describe<InitSdkUseCase>()
        .inject(&InitSdkUseCase::componentResolver_)
        .inject(&InitSdkUseCase::superProperties_)
        .inject(&InitSdkUseCase::metaDataReader_)
        .inject(&InitSdkUseCase::backgroundSchedulers_)
        .inject(&InitSdkUseCase::scheduler_)
        .inject(&InitSdkUseCase::coreSessionRepoHolder_)
        .inject(&InitSdkUseCase::coreAppRepo_)
        .inject(&InitSdkUseCase::localizationAppRepo_)
        .inject(&InitSdkUseCase::invitesAppRepo_)
        .inject(&InitSdkUseCase::analyticsDispatcher_)
        .inject(&InitSdkUseCase::localStorage_)
        .inject(&InitSdkUseCase::uiThreadHandler_)
        .inject(&InitSdkUseCase::inAppPurchaseAppRepo_);
  }

 private:
  struct Run;

  void requireCollaborators() const;
  // The steps up to the commit, for one attempt.
  functional::reactive::Observable<functional::Void> initialization(const std::shared_ptr<Run>& run) const;
  // The best-effort steps after the commit, on the run's background executor.
  void afterCommit(const std::shared_ptr<Run>& run) const;
  void onFailure(const std::shared_ptr<Run>& run, const std::exception_ptr& error) const;

  std::weak_ptr<component::ComponentResolver> componentResolver_;               // injected
  std::shared_ptr<SuperProperties> superProperties_;                             // injected
  std::shared_ptr<MetaDataReader> metaDataReader_;                               // injected
  std::shared_ptr<functional::reactive::SchedulersFactory> backgroundSchedulers_;  // injected
  std::shared_ptr<functional::reactive::Scheduler> scheduler_;                   // injected; the main thread
  std::shared_ptr<communication::CoreSessionRepoHolder> coreSessionRepoHolder_;  // injected
  std::shared_ptr<repository::CoreAppRepo> coreAppRepo_;                         // injected
  std::shared_ptr<l10n::LocalizationAppRepo> localizationAppRepo_;               // injected
  std::shared_ptr<invites::InvitesAppRepo> invitesAppRepo_;                      // injected
  std::shared_ptr<analytics::AnalyticsDispatcher> analyticsDispatcher_;          // injected
  std::shared_ptr<LocalStorage> localStorage_;                                   // injected
  std::shared_ptr<UiThreadHandler> uiThreadHandler_;                             // injected
  std::shared_ptr<iap::InAppPurchaseAppRepo> inAppPurchaseAppRepo_;              // injected
};

}  // namespace tellovant::sdk::internal::core::usecase
