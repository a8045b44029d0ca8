/*
 * Lists four shared_ptr members, each paired with a name, and has the constructor hand that list
 * and the object itself to the default injector. Each member is looked up by its declared type;
 * the name plays no part in the lookup.
 */
#include "ios-library/Internal/Injection/dependency_injection_helper.h"

#include "ios-library/Internal/ComponentProviders/Components/tellovant_push_notifications_controller.h"

namespace tellovant::ios {

DependencyInjectionHelper::DependencyInjectionHelper() { TellovantInjection::inject(*this, tellovant_dependencies()); }

TellovantDependencies<DependencyInjectionHelper> DependencyInjectionHelper::tellovant_dependencies() {
  using Self = DependencyInjectionHelper;
  return TellovantInjection::dependenciesForClass<Self>(
      {tellovantProperty("metaDataReader", &Self::metaDataReader),
       tellovantProperty("referralDataFetcher", &Self::referralDataFetcher),
       tellovantProperty("pushNotificationsController", &Self::pushNotificationsController),
       tellovantProperty("sharedTellovant", &Self::sharedTellovant)});
}

}  // namespace tellovant::ios
