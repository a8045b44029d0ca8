// The app-id step of start-up: which texts pass and what they become, and the exact messages of each
// platform's refusals.
#include "sdk/internal/core/func/validate_app_id_func.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/injector.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/platform.h"
#include "tests/support/injection_scoped_default_injector.h"

namespace validate_app_id_func_test {

using tellovant::sdk::internal::core::component::ComponentResolver;
using tellovant::sdk::internal::core::component::Injector;
using tellovant::sdk::internal::core::exception::IllegalArgumentException;
using tellovant::sdk::internal::core::func::ValidateAppIdFunc;
using tellovant::sdk::internal::core::util::Platform;
using tellovant::test_support::InjectionScopedDefaultInjector;

// Used both in the iOS message for an absent text and, through kIosGeneric, in the other iOS
// refusals. Messages are compared whole, so the tabs and the line break count too.
const std::string kIosSnippet = "\t<key>tellovant.sdk.AppId</key>\n\t<string>YOUR_APP_ID</string>";
// Ends every iOS refusal listed below except the one for an absent text, which has its own first
// line before the same snippet.
const std::string kIosGeneric =
    "Check you have correctly setup AppId key in your application Info.plist file:\n" + kIosSnippet +
    "\nCheck the documentation for more information.";
// Carries no line break of its own; the iOS cases put one between it and kIosGeneric.
const std::string kWrongLength = "Tellovant appId must be less than or equal to 20 symbols or exactly 40 symbols.";

// A step made through injection, for `platform` (none registered: absent).
std::shared_ptr<ValidateAppIdFunc> stepFor(std::optional<Platform> platform) {
  // With no platform the resolver stays empty, which is how a test gets a step whose platform is
  // absent rather than Platform::UNKNOWN.
  auto resolver = std::make_shared<ComponentResolver>();
  if (platform) resolver->injectComponentInstance(std::make_shared<Platform>(*platform));
  // Has to be in place before create() runs, since the step gets its platform through the default
  // injector. The scope ends on return, so callers use the step after this injector is gone.
  InjectionScopedDefaultInjector injector(std::make_shared<Injector>(resolver));
  return ValidateAppIdFunc::create();
}

// The message of the IllegalArgumentException the step raises for `text`; "" when it passes.
std::string refusalOf(ValidateAppIdFunc& step, std::optional<std::string> text) {
  try {
    step.call(std::move(text));
  } catch (const IllegalArgumentException& error) {
    return error.message().value_or("<none>");
  }
  return "";
}

TEST(ValidateAppIdFuncTest, TextsThatPassAndTheIdTheyGive) {
  auto step = stepFor(Platform::IOS);
  struct Case {
    std::string text;
    std::string id;
  };
  // The second text has 20 + 16 + 4 = 40 symbols: the first 20 are dropped and the zeros that pad
  // the rest are stripped, leaving "abcd". A text of at most 20 symbols is kept as it is, and a
  // single space is neither trimmed nor counted as empty.
  const std::vector<Case> cases = {
      {std::string(20, 'a'), std::string(20, 'a')},
      {std::string(20, '7') + std::string(16, '0') + "abcd", "abcd"},
      {" ", " "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(step->call(c.text).getValue(), c.id) << c.text;
  }
}

TEST(ValidateAppIdFuncTest, IosRefusalsTellWhereTheAppIdBelongs) {
  auto step = stepFor(Platform::IOS);
  struct Case {
    std::optional<std::string> text;
    std::string message;
  };
  // 21 and 39 are the two ends of the refused range between "at most 20" and "exactly 40". Forty
  // zeros have an accepted length, but nothing is left once the padding is stripped, so they get a
  // message different from that of the empty text.
  const std::vector<Case> cases = {
      {std::nullopt, "You need to add AppId key to application Info.plist file:\n" + kIosSnippet +
                         "\nCheck the documentation for more information."},
      {"", "Your APP_ID is empty. " + kIosGeneric},
      {std::string(21, 'a'), kWrongLength + "\n" + kIosGeneric},
      {std::string(39, 'a'), kWrongLength + "\n" + kIosGeneric},
      {std::string(40, '0'), "Tellovant appId may not be empty.\n" + kIosGeneric},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusalOf(*step, c.text), c.message) << c.text.value_or("<null>");
  }
}

TEST(ValidateAppIdFuncTest, EachPlatformHasItsOwnWording) {
  struct Case {
    std::optional<Platform> platform;
    std::string nullMessage;
    std::string emptyMessage;
  };
  const std::string androidSnippet =
      "<meta-data\n\t\tandroid:name=\"tellovant.sdk.AppId\"\n\t\tandroid:value=\"YOUR_APP_ID\" />";
  // An absent platform must read exactly like Platform::UNKNOWN, hence two rows with equal texts.
  const std::vector<Case> cases = {
      {Platform::ANDROID,
       "You need to add <meta-data> tag into your Application tag in AndroidManifest.xml:\n" + androidSnippet +
           "\nCheck the documentation for more information.",
       "Your APP_ID is empty. Check that you have set up <meta-data> tag correctly in your AndroidManifest.xml:\n" +
           androidSnippet + "\nCheck the documentation for more information."},
      {Platform::UNKNOWN, "AppId is null. \n\nCheck the documentation for more information.",
       "Your APP_ID is empty. AppId is not valid.\n\nCheck the documentation for more information."},
      {std::nullopt, "AppId is null. \n\nCheck the documentation for more information.",
       "Your APP_ID is empty. AppId is not valid.\n\nCheck the documentation for more information."},
  };
  for (const auto& c : cases) {
    // The platform is fixed when a step is made, so each row needs a new one.
    auto step = stepFor(c.platform);
    const std::string name = c.platform ? std::string(c.platform->name()) : "none";
    EXPECT_EQ(refusalOf(*step, std::nullopt), c.nullMessage) << name;
    EXPECT_EQ(refusalOf(*step, ""), c.emptyMessage) << name;
  }
}

}  // namespace validate_app_id_func_test
