// The step that registers the device's push token with the server as a push target, together with the
// user's language (LocalizationAppRepo; left out while none is set), the operating system the session
// properties report, and the push environment flag of the component named "ios_sandbox" (left out of
// the record when no such component is registered). The token is sent as given, unchecked. Make it
// with InjectorClass::create; a new instance per use.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/internal/core/communication/communication_layer.h"
#include "sdk/internal/core/component/component_keys.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/super_properties.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/internal/functional/reactive/observable.h"
#include "sdk/internal/l10n/localization_app_repo.h"

namespace tellovant::sdk::pushnotifications {

class RegisterOnPushServerFunc
    : public internal::functional::Func1<std::optional<std::string>,
                                         internal::functional::reactive::Observable<internal::functional::Void>> {
 public:
  // The server call that registers `token`; its collaborators are read now.
  internal::functional::reactive::Observable<internal::functional::Void> call(
      std::optional<std::string> token) override;

  static auto injection() {
    using namespace internal::core::component;
    return describe<RegisterOnPushServerFunc>()
        .inject(&RegisterOnPushServerFunc::communicationLayer_)
        .inject(&RegisterOnPushServerFunc::localizationAppRepo_)
        .inject(&RegisterOnPushServerFunc::superProperties_)
        .inject(&RegisterOnPushServerFunc::iosSandbox_, Name(std::string(ComponentKeys::IOS_SANDBOX)), Optional());
  }

 private:
  std::shared_ptr<internal::core::communication::CommunicationLayer> communicationLayer_;  // injected
  std::shared_ptr<internal::l10n::LocalizationAppRepo> localizationAppRepo_;               // injected
  std::shared_ptr<internal::core::SuperProperties> superProperties_;                       // injected
  std::shared_ptr<bool> iosSandbox_;                                                       // injected, optional
};

}  // namespace tellovant::sdk::pushnotifications
