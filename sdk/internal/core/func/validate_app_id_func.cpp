/*
 * Checks the app id text and words a failure for the platform the app runs on. create picks one
 * ErrorProvider from the injected platform, and call asks it for the text when it rejects an
 * input. The base provider assembles the messages, while its subclasses supply only the sentences
 * and the snippet.
 */
#include "sdk/internal/core/func/validate_app_id_func.h"

#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core::func {

std::unique_ptr<ValidateAppIdFunc::ErrorProvider> ValidateAppIdFunc::ErrorProvider::createForPlatform(
    util::Platform platform) {
  switch (platform) {
    case util::Platform::ANDROID:
      return std::make_unique<AndroidErrorProvider>();
    case util::Platform::IOS:
      return std::make_unique<IosErrorProvider>();
    // Also covers UNKNOWN, which create passes when no platform was injected, so the result is
    // never null.
    default:
      return std::make_unique<GenericErrorProvider>();
  }
}

std::string ValidateAppIdFunc::ErrorProvider::nullAppIdError() const {
  return nullErrorMessage() + "\n" + codeSnippet() + "\n" + std::string(CHECK_DOCUMENTATION);
}

std::string ValidateAppIdFunc::ErrorProvider::emptyAppIdError() const { return "Your APP_ID is empty. " + genericError(); }

// An empty snippet still keeps its line: the generic provider gives "AppId is not valid.", a blank
// line, then CHECK_DOCUMENTATION.
std::string ValidateAppIdFunc::ErrorProvider::genericError() const {
  return genericErrorMessage() + "\n" + codeSnippet() + "\n" + std::string(CHECK_DOCUMENTATION);
}

std::string ValidateAppIdFunc::AndroidErrorProvider::genericErrorMessage() const {
  return "Check that you have set up <meta-data> tag correctly in your AndroidManifest.xml:";
}
std::string ValidateAppIdFunc::AndroidErrorProvider::nullErrorMessage() const {
  return "You need to add <meta-data> tag into your Application tag in AndroidManifest.xml:";
}
std::string ValidateAppIdFunc::AndroidErrorProvider::codeSnippet() const {
  return "<meta-data\n\t\tandroid:name=\"tellovant.sdk.AppId\"\n\t\tandroid:value=\"YOUR_APP_ID\" />";
}

std::string ValidateAppIdFunc::IosErrorProvider::genericErrorMessage() const {
  return "Check you have correctly setup AppId key in your application Info.plist file:";
}
std::string ValidateAppIdFunc::IosErrorProvider::nullErrorMessage() const {
  return "You need to add AppId key to application Info.plist file:";
}
std::string ValidateAppIdFunc::IosErrorProvider::codeSnippet() const {
  return "\t<key>tellovant.sdk.AppId</key>\n\t<string>YOUR_APP_ID</string>";
}

std::string ValidateAppIdFunc::GenericErrorProvider::genericErrorMessage() const { return "AppId is not valid."; }
std::string ValidateAppIdFunc::GenericErrorProvider::nullErrorMessage() const { return "AppId is null. "; }
std::string ValidateAppIdFunc::GenericErrorProvider::codeSnippet() const { return ""; }

std::shared_ptr<ValidateAppIdFunc> ValidateAppIdFunc::create() {
  auto func = component::InjectorClass::create<ValidateAppIdFunc>();
  // Must follow the injection, which fills platform_. call relies on errorProvider_ being set, so
  // this has to happen before the step is handed out.
  func->errorProvider_ =
      ErrorProvider::createForPlatform(func->platform_ ? *func->platform_ : util::Platform(util::Platform::UNKNOWN));
  return func;
}

AppId ValidateAppIdFunc::call(std::optional<std::string> appIdText) {
  if (!appIdText) throw exception::IllegalArgumentException(errorProvider_->nullAppIdError());
  // Tested before an AppId is built so that an empty text gets its own wording; a single space
  // goes on to AppId.
  if (appIdText->empty()) throw exception::IllegalArgumentException(errorProvider_->emptyAppIdError());
  try {
    return AppId(*appIdText);
  } catch (const exception::Throwable& refused) {
    // Only a Throwable is reworded here; an exception of another type passes out unchanged. A
    // refusal without a message starts with the word "null".
    throw exception::IllegalArgumentException(refused.message().value_or("null") + "\n" +
                                              errorProvider_->genericError());
  }
}

}  // namespace tellovant::sdk::internal::core::func
