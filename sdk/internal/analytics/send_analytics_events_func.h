// The step of the send chain that hands a batch of events, with the device's session properties, to
// the server in one call. Created with InjectorClass::create, which injects its collaborators.
#pragma once

#include <memory>

#include "sdk/internal/analytics/analytics_event.h"
#include "sdk/internal/core/communication/communication_layer.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/super_properties.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/internal/functional/reactive/observable.h"

namespace tellovant::sdk::internal::analytics {

class SendAnalyticsEventsFunc final
    : public functional::Func1<AnalyticsEventList, functional::reactive::Observable<functional::Void>> {
 public:
  SendAnalyticsEventsFunc() = default;

  // CommunicationLayer::trackAnalyticsEvents with the injected super properties and `events`.
  functional::reactive::Observable<functional::Void> call(AnalyticsEventList events) override;

  static auto injection() {
    return core::component::describe<SendAnalyticsEventsFunc>()
        .inject(&SendAnalyticsEventsFunc::communicationLayer_)
        .inject(&SendAnalyticsEventsFunc::superProperties_);
  }

 private:
  std::shared_ptr<core::communication::CommunicationLayer> communicationLayer_;  // injected
  std::shared_ptr<core::SuperProperties> superProperties_;                      // injected
};

}  // namespace tellovant::sdk::internal::analytics
