// The posting pipeline's step that stamps the content with the user's language, read from
// LocalizationAppRepo when the step runs. Make it with InjectorClass::create; safe to call from any
// thread, changing the content in place.
#pragma once

#include <memory>

#include "sdk/activities/activity_post_content_internal.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/internal/l10n/localization_app_repo.h"

namespace tellovant::sdk::activities {

class SetContentLanguageFunc final : public internal::functional::Func1<std::shared_ptr<ActivityPostContentInternal>,
                                                                        std::shared_ptr<ActivityPostContentInternal>> {
 public:
  // The repository is injected.
  SetContentLanguageFunc() = default;
  explicit SetContentLanguageFunc(std::shared_ptr<internal::l10n::LocalizationAppRepo> localizationRepo)
      : localizationRepo_(std::move(localizationRepo)) {}

  // The content with the user's language code. Without one (absent or empty) raises
  // IllegalArgumentException "Can not call SetContentLanguageFunc with null languageCode"; an absent
  // content or repository raises NullPointerException.
  std::shared_ptr<ActivityPostContentInternal> call(std::shared_ptr<ActivityPostContentInternal> content) override;

  static auto injection() {
    return internal::core::component::describe<SetContentLanguageFunc>().inject(
        &SetContentLanguageFunc::localizationRepo_);
  }

 private:
  std::shared_ptr<internal::l10n::LocalizationAppRepo> localizationRepo_;  // injected
};

}  // namespace tellovant::sdk::activities
