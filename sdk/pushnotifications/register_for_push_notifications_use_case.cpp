/*
 * Creates the registration step anew for each request and runs it with a fixed true; an exception
 * from the step reaches the caller.
 */
#include "sdk/pushnotifications/register_for_push_notifications_use_case.h"

#include "sdk/internal/core/component/injector_class.h"
#include "sdk/pushnotifications/register_for_push_notifications_func.h"

namespace tellovant::sdk::pushnotifications {

void RegisterForPushNotificationsUseCase::execute() {
  internal::core::component::InjectorClass::create<RegisterForPushNotificationsFunc>()->callVoid(true);
}

}  // namespace tellovant::sdk::pushnotifications
