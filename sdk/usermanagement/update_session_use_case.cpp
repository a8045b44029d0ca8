/*
 * Builds the session update from the injected properties and starts it without a callback.
 */
#include "sdk/usermanagement/update_session_use_case.h"

namespace tellovant::sdk::usermanagement {

void UpdateSessionUseCase::execute() { AsyncUseCase::execute(communication()->updateSession(superProperties_)); }

}  // namespace tellovant::sdk::usermanagement
