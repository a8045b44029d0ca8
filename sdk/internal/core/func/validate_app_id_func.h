// The start-up step that turns the app id text (given to init, or read from the app's settings) into an
// AppId. A missing, empty or malformed text fails with an illegal-argument error whose message tells
// the developer where the app id belongs on the running platform, with a snippet to copy; the wording
// comes from the ErrorProvider of the injected Platform. Make it with create(); immutable once made,
// so it may run on any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/internal/core/app_id.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/util/platform.h"
#include "sdk/internal/functional/func1.h"

namespace tellovant::sdk::internal::core::func {

class ValidateAppIdFunc final : public functional::Func1<std::optional<std::string>, AppId> {
 public:
  // The texts of one platform's errors.
  class ErrorProvider {
   public:
    static constexpr std::string_view CHECK_DOCUMENTATION = "Check the documentation for more information.";

    virtual ~ErrorProvider() = default;
    // The Android texts for ANDROID, the iOS texts for IOS, the generic ones otherwise.
    static std::unique_ptr<ErrorProvider> createForPlatform(util::Platform platform);

    // nullErrorMessage, the snippet and CHECK_DOCUMENTATION, one per line.
    std::string nullAppIdError() const;
    // "Your APP_ID is empty. " followed by genericError.
    std::string emptyAppIdError() const;
    // genericErrorMessage, the snippet and CHECK_DOCUMENTATION, one per line.
    std::string genericError() const;

    virtual std::string genericErrorMessage() const = 0;
    virtual std::string nullErrorMessage() const = 0;
    virtual std::string codeSnippet() const = 0;
  };
  class AndroidErrorProvider;
  class IosErrorProvider;
  class GenericErrorProvider;

  // A new step for the injected platform (the generic wording when none is registered).
  static std::shared_ptr<ValidateAppIdFunc> create();

  // The AppId of `appIdText`. Raises IllegalArgumentException with nullAppIdError for an absent text,
  // emptyAppIdError for an empty one (blanks count as content), and the AppId's own message, a line
  // break and genericError when the AppId refuses the text.
  AppId call(std::optional<std::string> appIdText) override;

  const ErrorProvider& errorProvider() const { return *errorProvider_; }

  static auto injection() {
    return component::describe<ValidateAppIdFunc>().inject(&ValidateAppIdFunc::platform_, component::Optional());
  }

 private:
  friend struct component::InjectionAccess;
  ValidateAppIdFunc() = default;

  std::shared_ptr<util::Platform> platform_;  // injected
  std::unique_ptr<ErrorProvider> errorProvider_;
};

class ValidateAppIdFunc::AndroidErrorProvider final : public ErrorProvider {
 public:
  std::string genericErrorMessage() const override;
  std::string nullErrorMessage() const override;
  std::string codeSnippet() const override;
};

class ValidateAppIdFunc::IosErrorProvider final : public ErrorProvider {
 public:
  std::string genericErrorMessage() const override;
  std::string nullErrorMessage() const override;
  std::string codeSnippet() const override;
};

class ValidateAppIdFunc::GenericErrorProvider final : public ErrorProvider {
 public:
  std::string genericErrorMessage() const override;
  std::string nullErrorMessage() const override;
  std::string codeSnippet() const override;
};

}  // namespace tellovant::sdk::internal::core::func
