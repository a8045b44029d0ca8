// The start-up step that reads the device's preferred language as a language tag ("en-US",
// "zh-Hans-CN"), or absent when the device lists none, from the injected session properties. Make it
// with InjectorClass::create; a new instance per use. Runs on its caller's thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/super_properties.h"
#include "sdk/internal/functional/func1.h"

namespace tellovant::sdk::internal::l10n {

class GetDeviceLanguageCodeFunc : public functional::Func<std::optional<std::string>> {
 public:
  GetDeviceLanguageCodeFunc() = default;

  // The device's language tag, unchanged. Raises NullPointerException when no session properties
  // were injected.
  std::optional<std::string> call() override;

  static auto injection() {
    return core::component::describe<GetDeviceLanguageCodeFunc>().inject(&GetDeviceLanguageCodeFunc::superProperties_);
  }

 private:
  std::shared_ptr<core::SuperProperties> superProperties_;  // injected
};

}  // namespace tellovant::sdk::internal::l10n
