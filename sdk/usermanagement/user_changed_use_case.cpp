/*
 * Checks both injected objects, then posts the listener call to the UI thread.
 */
#include "sdk/usermanagement/user_changed_use_case.h"

#include "sdk/internal/core/component/require_injected.h"

namespace tellovant::sdk::usermanagement {

void UserChangedUseCase::execute() {
  using internal::core::component::requireInjected;
  requireInjected(coreAppRepo_, "coreAppRepo");
  // The task captures its own repository pointer, so it does not depend on this object still
  // existing.
  requireInjected(uiThreadHandler_, "uiThreadHandler").post([appRepo = coreAppRepo_] {
    if (const auto listener = appRepo->getOnUserChangedListener()) listener->onUserChanged();
  });
}

}  // namespace tellovant::sdk::usermanagement
