// Language selection: the mapping of device and host tags to the supported codes, the start-up steps
// that store the device's language (falling back to "en"), and the host's choice with its session
// update.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/functional/reactive/observable.h"
#include "sdk/internal/l10n/get_device_language_code_func.h"
#include "sdk/internal/l10n/language_code_validator.h"
#include "sdk/internal/l10n/localization_app_repo.h"
#include "sdk/internal/l10n/localization_utils.h"
#include "sdk/internal/l10n/user_set_language_use_case.h"
#include "sdk/internal/l10n/validate_language_code_func.h"
#include "sdk/invites/access_helper.h"
#include "sdk/language_codes.h"
#include "tests/support/log_recording_environment.h"
#include "tests/support/stub_communication_layer.h"
#include "tests/support/use_case_test_resolver.h"

namespace tellovant::sdk::internal::l10n {
namespace {

using core::component::InjectorClass;
using core::exception::IllegalArgumentException;
using functional::Void;
using functional::reactive::Observable;
using Code = std::optional<std::string>;

// Registered while statics are initialised, so that it is in place before the tests run.
// GoogleTest takes ownership of the environment, so nothing here may delete it.
const auto* const logEnvironment = ::testing::AddGlobalTestEnvironment(new test_support::LogRecordingEnvironment);

// The message of the IllegalArgumentException that validate raises, or "" when it maps the code.
std::string refusalOf(const Code& code) {
  try {
    LanguageCodeValidator::validate(code);
  } catch (const IllegalArgumentException& error) {
    // An exception without a message gets its own text, because an empty result already stands for
    // a code that was mapped.
    return error.message().value_or("<no message>");
  }
  return "";
}

TEST(LanguageCodeValidatorTest, EverySupportedCodeMapsToItself) {
  EXPECT_EQ(LocalizationUtils::SUPPORTED_LANGUAGES.size(), 24u);
  EXPECT_EQ(LocalizationUtils::SUPPORTED_LANGUAGES.front(), "zh-Hans");
  // Walks the public list rather than the validator's own, so a code offered to hosts that the
  // validator refuses or changes fails here.
  for (const auto& [code, name] : LanguageCodes::all()) {
    EXPECT_EQ(LanguageCodeValidator::validate(code), code) << name;
  }
}

TEST(LanguageCodeValidatorTest, MapsTagsByExactCodeAliasOrTwoLetterPrefix) {
  struct Case {
    const char* tag;
    const char* code;
  };
  // An exact match wins over the prefix and case counts: "pt-br" is a supported code and stays,
  // while "pt-BR" is not one and falls back to "pt". Plain "zh" is not a result by itself, so the
  // Chinese tags need aliases to reach a script. "english" has seven characters, just within the
  // length limit, and maps by its first two.
  const Case cases[] = {
      {"en-US", "en"},   {"en-GB", "en"},      {"es-419", "es"},     {"nb-NO", "nb"},    {"fr-CA", "fr"},
      {"pt-BR", "pt"},   {"pt-br", "pt-br"},   {"zh", "zh-Hans"},    {"zh-CN", "zh-Hans"},
      {"zh-SG", "zh-Hans"}, {"zh-TW", "zh-Hant"}, {"zh-HK", "zh-Hant"}, {"english", "en"},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageCodeValidator::validate(std::string(c.tag)), c.code) << c.tag;
}

TEST(LanguageCodeValidatorTest, RefusesWhatItCannotMapNamingTheReason) {
  const std::string length = "Invalid language code length, can't be shorter than 2 and longer than 7";
  struct Case {
    Code code;
    std::string message;
  };
  // The length is checked before any mapping, so "zh-Hans-CN" with its ten characters is refused
  // for length although it begins with a supported code. "zh-MO" passes that check but has no
  // alias, and the prefix "zh" does not rescue it. The message quotes the tag unchanged, hence the
  // two spaces for " en".
  const Case cases[] = {
      {std::nullopt, "Language code cannot be null or empty"},
      {std::string(), "Language code cannot be null or empty"},
      {std::string("e"), length},
      {std::string("zh-Hans-CN"), length},
      {std::string("zh-Hant-TW"), length},
      // One character of two bytes: lengths count characters, not bytes.
      {std::string("\xC3\xBC"), length},
      {std::string("xx"), "Language code xx is not valid"},
      {std::string("xx-YY"), "Language code xx-YY is not valid"},
      {std::string("EN"), "Language code EN is not valid"},
      {std::string("zh-cn"), "Language code zh-cn is not valid"},
      {std::string("zh-MO"), "Language code zh-MO is not valid"},
      {std::string("no"), "Language code no is not valid"},
      {std::string(" en"), "Language code  en is not valid"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusalOf(c.code), c.message) << c.code.value_or("<null>");
}

class LanguageSelectionTest : public ::testing::Test {
 protected:
  // The current language is set through a static call and so is not discarded with env. Clearing
  // it keeps one test's choice from reaching the next.
  ~LanguageSelectionTest() override { invites::AccessHelper::setCurrentLanguage(std::nullopt); }

  std::shared_ptr<LocalizationAppRepo> languages() { return env.repository<LocalizationAppRepo>(); }

  // The start-up steps as initialisation chains them: the device's tag, mapped, then stored.
  void chooseAtStartUp(const Code& deviceLanguage) {
    env.superProperties->deviceLanguageCode = deviceLanguage;
    auto repo = languages();
    // Filled by the error callback if one of the steps throws. The chain names no scheduler, and
    // the check after subscribe relies on the steps having run by then.
    std::optional<std::exception_ptr> failure;
    Observable<Void>::just(Void{})
        .map(InjectorClass::create<GetDeviceLanguageCodeFunc>())
        .map(std::make_shared<ValidateLanguageCodeFunc>())
        .map([repo](std::string code) {
          repo->setUserLanguageCode(std::move(code));
          return Void{};
        })
        .subscribe([](Void) {}, [&failure](std::exception_ptr error) { failure = error; });
    EXPECT_FALSE(failure.has_value()) << "the start-up steps never fail";
  }

  test_support::UseCaseTestResolver env;
};

TEST_F(LanguageSelectionTest, StartUpStoresTheDeviceLanguageOrEnglish) {
  struct Case {
    Code device;
    const char* stored;
  };
  // A tag the validator refuses ends as "en" here instead of raising: "zh-Hant-TW" is too long and
  // gives "en", not "zh-Hant", whereas "zh-HK" goes through its alias.
  const Case cases[] = {
      {std::string("pt-BR"), "pt"},    {std::string("zh-Hant-TW"), "en"}, {std::string("zh-HK"), "zh-Hant"},
      {std::string("zh"), "zh-Hans"},  {std::string("de-AT"), "de"},      {std::string("xx"), "en"},
      {std::string("EN"), "en"},       {std::nullopt, "en"},              {std::string(), "en"},
  };
  for (const auto& c : cases) {
    chooseAtStartUp(c.device);
    EXPECT_EQ(languages()->getUserLanguageCode(), c.stored) << c.device.value_or("<null>");
  }
  // Read once after all the cases, so one fallback among them is enough. The whole line has to
  // match, including level and tag.
  const auto lines = test_support::recordingLogPrinter()->lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[DEBUG] Tellovant_ValidateLanguageCodeFunc: Returning default language en"),
            lines.end());
}

// A layer that counts session updates, failing them when asked to.
class SessionUpdates final : public test_support::StubCommunicationLayer {
 public:
  // The call is counted before it can throw, so a refused update still shows up in calls. With
  // refuseAtOnce the exception leaves the method itself rather than arriving through the returned
  // Observable, which a caller handling only stream errors would miss.
  Observable<Void> updateSession(std::shared_ptr<SuperProperties>) override {
    ++calls;
    if (refuseAtOnce) throw IllegalArgumentException(std::string("unknown runtime"));
    return Observable<Void>::just(Void{});
  }
  // Atomic so that the count can be read by the waiting test even if the update is made on another
  // thread.
  std::atomic<int> calls{0};
  bool refuseAtOnce = false;
};

class UserSetLanguageTest : public ::testing::Test {
 protected:
  ~UserSetLanguageTest() override { invites::AccessHelper::setCurrentLanguage(std::nullopt); }

  // Members are initialised in the order they are declared, and this one depends on it: env is
  // built from layer, and languages is fetched from env. Moving them would use a member before it
  // exists.
  std::shared_ptr<SessionUpdates> layer = std::make_shared<SessionUpdates>();
  test_support::UseCaseTestResolver env{layer};
  std::shared_ptr<LocalizationAppRepo> languages = env.repository<LocalizationAppRepo>();
};

TEST_F(UserSetLanguageTest, StoresTheMappedCodeAndUpdatesTheSession) {
  // Starts from a different code, so that "fr" can only have come from execute.
  languages->setUserLanguageCode(std::string("en"));
  InjectorClass::create<UserSetLanguageUseCase>()->execute(std::string("fr-CA"));
  EXPECT_EQ(languages->getUserLanguageCode(), "fr");
  // The stored code is checked before this wait, so it must be in place when execute returns.
  // Waiting for the schedulers as well as the count leaves no run in progress when the fixture is
  // torn down.
  env.runMainUntil([&] { return layer->calls.load() == 1 && env.schedulers->allRunsEnded(); });
  // The next initialisation stores the device's language again.
  languages->setUserLanguageCode(std::string("de"));
  EXPECT_EQ(languages->getUserLanguageCode(), "de");
}

TEST_F(UserSetLanguageTest, AnUnmappableCodeStoresAndSendsNothing) {
  // A known starting value shows at the end that neither refused call, the unknown code or the
  // null one, has overwritten it.
  languages->setUserLanguageCode(std::string("de"));
  try {
    InjectorClass::create<UserSetLanguageUseCase>()->execute(std::string("xx"));
    // FAIL records the failure and returns without throwing, so the catch below can't swallow it.
    FAIL() << "xx was accepted";
  } catch (const IllegalArgumentException& error) {
    EXPECT_EQ(error.message(), "Language code xx is not valid");
  }
  EXPECT_THROW(InjectorClass::create<UserSetLanguageUseCase>()->execute(std::nullopt), IllegalArgumentException);
  EXPECT_EQ(languages->getUserLanguageCode(), "de");
  EXPECT_EQ(layer->calls.load(), 0);
}

TEST_F(UserSetLanguageTest, ASessionUpdateThatFailsAtOnceKeepsTheChoice) {
  layer->refuseAtOnce = true;
  // The layer's exception must stay inside execute, although it has the same type as the one for
  // an unmappable code, which does reach the host. The count is read without a wait, so the update
  // has to be attempted before execute returns.
  EXPECT_NO_THROW(InjectorClass::create<UserSetLanguageUseCase>()->execute(std::string("ja")));
  EXPECT_EQ(languages->getUserLanguageCode(), "ja");
  EXPECT_EQ(layer->calls.load(), 1);
}

}  // namespace
}  // namespace tellovant::sdk::internal::l10n
