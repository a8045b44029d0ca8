// Processes a deep link that opened the app after initialisation: sends it in an app-open request of its
// own (ProcessAppOpenFunc) and makes the answer the current referral data in InvitesAppRepo, null when
// the link matched no invite. The link is not checked; an absent one sends the persisted deep link.
// Make it with InjectorClass::create; a new one per link.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/completion_callback.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/super_properties.h"
#include "sdk/internal/core/usecase/async_use_case.h"
#include "sdk/invites/invites_app_repo.h"

namespace tellovant::sdk::invites {

class TrackInviteLinkClickUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  static auto injection() {
    return internal::core::component::describe<TrackInviteLinkClickUseCase>()
        .extends<AsyncUseCase>()
        .inject(&TrackInviteLinkClickUseCase::localStorage_)
        .inject(&TrackInviteLinkClickUseCase::invitesAppRepo_)
        .inject(&TrackInviteLinkClickUseCase::superProperties_);
  }

  // Reads the new-install flag and the first app open (which records it) now, on this thread. The
  // callback (required, IllegalArgumentException) hears onSuccess once the new referral data is stored, or
  // onFailure with the request's error, on the main thread; the referral data then stays as it was.
  void execute(std::optional<std::string> link, std::shared_ptr<CompletionCallback> callback);

 private:
  std::shared_ptr<internal::core::LocalStorage> localStorage_;        // injected
  std::shared_ptr<InvitesAppRepo> invitesAppRepo_;                    // injected
  std::shared_ptr<internal::core::SuperProperties> superProperties_;  // injected
};

}  // namespace tellovant::sdk::invites
