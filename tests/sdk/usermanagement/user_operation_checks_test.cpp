// The checks of the user operations, with their exact messages: the user update's limits, the
// identity rules, the conflict test of adding an identity, and what the use cases refuse at once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/error_code.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/mediaupload/media_url_collection.h"
#include "sdk/tellovant_api_exception.h"
#include "sdk/usermanagement/add_auth_identity_use_case.h"
#include "sdk/usermanagement/find_users_use_case.h"
#include "sdk/usermanagement/remove_auth_identity_use_case.h"
#include "sdk/usermanagement/set_user_details_use_case.h"
#include "sdk/usermanagement/switch_user_use_case.h"
#include "sdk/usermanagement/validate_identity_func.h"
#include "sdk/usermanagement/validate_user_update_internal_func.h"
#include "tests/support/illegal_argument_message.h"
#include "tests/support/use_case_test_resolver.h"

namespace user_operation_checks_test {

using tellovant::sdk::ErrorCode;
using tellovant::sdk::TellovantApiException;
using tellovant::sdk::TellovantException;
using tellovant::sdk::internal::core::component::InjectorClass;
using tellovant::sdk::internal::core::exception::NullPointerException;
using tellovant::sdk::internal::mediaupload::MediaUrlCollection;
using tellovant::sdk::usermanagement::AddAuthIdentityUseCase;
using tellovant::sdk::usermanagement::AuthIdentity;
using tellovant::sdk::usermanagement::FindUsersUseCase;
using tellovant::sdk::usermanagement::PropertyMap;
using tellovant::sdk::usermanagement::RemoveAuthIdentityUseCase;
using tellovant::sdk::usermanagement::SetUserDetailsUseCase;
using tellovant::sdk::usermanagement::SwitchUserUseCase;
using tellovant::sdk::usermanagement::UsersQuery;
using tellovant::sdk::usermanagement::UserUpdateInternal;
using tellovant::sdk::usermanagement::ValidateIdentityFunc;
using tellovant::sdk::usermanagement::ValidateUserUpdateInternalFunc;
using tellovant::test_support::illegalArgumentMessageOf;
using tellovant::test_support::UseCaseTestResolver;

// The count is of repetitions, not of bytes: times(32, grin) below is 128 bytes long but 64 UTF-16
// units.
std::string times(size_t count, const std::string& text) {
  std::string result;
  for (size_t i = 0; i < count; ++i) result += text;
  return result;
}

// Each row fills a fresh update and names the exact message expected; an empty message marks an
// update that must pass. The rejected rows go one unit over a limit, or two where a surrogate pair
// cannot be split, so a limit moved by one in either direction fails a row.
TEST(ValidateUserUpdateInternalFuncTest, LimitsAreInclusiveAndCountedInUtf16Units) {
  // Four bytes in UTF-8 and one code point, so the three ways of counting give different results.
  // Against the key limit of 64, 32 of them are 64 units and pass, though a byte count of 128
  // would refuse them; 33 are 66 units and fail, though a count of code points would let them
  // through.
  const std::string grin = "\xF0\x9F\x98\x80";  // two UTF-16 units
  struct Case {
    std::string name;
    std::function<void(UserUpdateInternal&)> fill;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"limits reached", [&](UserUpdateInternal& u) {
         // All of these values sit exactly on their limits: 64 for a key, 1024 for a property
         // value, 2048 for the avatar URL and 32 for the display name.
         u.withPublicProperties({{times(64, "k"), times(1024, "v")}})
             .withAvatarUrl(times(2048, "u"))
             .withDisplayName(times(32, "n"));
       }, ""},
      {"empty texts", [](UserUpdateInternal& u) {
         // There is no lower limit: an empty name, URL, key or value is accepted.
         u.withDisplayName(std::string()).withAvatarUrl(std::string()).withPrivateProperties({{"", ""}});
       }, ""},
      {"surrogate pairs at the limit", [&](UserUpdateInternal& u) {
         // The key is 32 pairs, thus 64 units, and the name is 16 pairs, thus 32 units: both just
         // fit.
         u.withPublicProperties({{times(32, grin), "v"}}).withDisplayName(times(16, grin));
       }, ""},
      {"public key", [&](UserUpdateInternal& u) { u.withPublicProperties({{times(65, "k"), "v"}}); },
       "Public Property key length should be less or equal 64:" + times(65, "k")},
      {"public key of surrogate pairs", [&](UserUpdateInternal& u) { u.withPublicProperties({{times(33, grin), "v"}}); },
       "Public Property key length should be less or equal 64:" + times(33, grin)},
      {"private value", [&](UserUpdateInternal& u) { u.withPrivateProperties({{"k", times(1025, "v")}}); },
       "Private Property value length should be less or equal 1024:" + times(1025, "v")},
      {"internal public key", [&](UserUpdateInternal& u) { u.withPublicInternalProperties({{times(65, "k"), "v"}}); },
       "Internal Public Property key length should be less or equal 64:" + times(65, "k")},
      {"internal private value", [&](UserUpdateInternal& u) { u.withPrivateInternalProperties({{"k", times(1025, "v")}}); },
       "internal Private Property value length should be less or equal 1024:" + times(1025, "v")},
      {"maps before the avatar", [&](UserUpdateInternal& u) {
         // Two limits are broken at once, and the avatar is set first, yet the key is what gets
         // reported: the order of the checks decides, not the order of the setters. The next row
         // does the same for the avatar URL and the display name.
         u.withAvatarUrl(times(2049, "u")).withPrivateProperties({{times(65, "k"), "v"}});
       }, "Private Property key length should be less or equal 64:" + times(65, "k")},
      {"avatar URL", [&](UserUpdateInternal& u) { u.withAvatarUrl(times(2049, "u")).withDisplayName(times(33, "n")); },
       "Avatar URL length should be less or equal 2048:" + times(2049, "u")},
      {"display name", [&](UserUpdateInternal& u) { u.withDisplayName(times(33, "n")); },
       "Display name length should be less or equal 32:" + times(33, "n")},
  };
  for (const auto& c : cases) {
    auto update = std::make_shared<UserUpdateInternal>();
    c.fill(*update);
    // Stays null when the call raises, so it is compared only in the rows that expect no message.
    std::shared_ptr<UserUpdateInternal> passed;
    EXPECT_EQ(illegalArgumentMessageOf([&] { passed = ValidateUserUpdateInternalFunc::create()->call(update); }), c.message)
        << c.name;
    if (c.message.empty()) {
      // Compares pointers: the validator must hand back the very object it was given, not an equal
      // copy.
      EXPECT_EQ(passed, update) << c.name;
    }
  }
}

// The rows also fix the order of the checks where several parts are missing: provider first, then
// token, then user ID. Facebook identities need no user ID, even when built as custom ones.
TEST(ValidateIdentityFuncTest, IdentitiesNeedAProviderATokenAndAUserIdExceptAtFacebook) {
  using Text = std::optional<std::string>;
  struct Case {
    std::shared_ptr<AuthIdentity> identity;
    std::string message;
  };
  // All three parameters have the same type, so swapped arguments would still compile; the order
  // is provider, user, token. A missing value and an empty one are separate inputs that must be
  // refused alike.
  const auto custom = [](Text provider, Text user, Text token) {
    return AuthIdentity::createCustomIdentity(std::move(provider), std::move(user), std::move(token));
  };
  // The row for MyProvider expects the name in lower case in the message, and the one for Facebook
  // with a capital F must still get the exemption from the user ID.
  const std::vector<Case> cases = {
      {nullptr, "AuthIdentity cannot be null"},
      {custom(std::nullopt, "u", "t"), "ProviderId cannot be null or empty"},
      {custom("", std::nullopt, std::nullopt), "ProviderId cannot be null or empty"},
      {custom("p", std::nullopt, ""), "AccessToken cannot be null or empty"},
      {AuthIdentity::createFacebookIdentity(std::nullopt), "AccessToken cannot be null or empty"},
      {custom("MyProvider", std::nullopt, "t"), "User ID cannot be null or empty for provider myprovider"},
      {custom("p", "", "t"), "User ID cannot be null or empty for provider p"},
      {AuthIdentity::createFacebookIdentity(std::string("t")), ""},
      {custom("Facebook", std::nullopt, "t"), ""},
      {custom("p", "u", "t"), ""},
  };
  for (const auto& c : cases) {
    // The first row holds a null identity, so the failure text tests the pointer before it calls
    // toString.
    EXPECT_EQ(illegalArgumentMessageOf([&] { ValidateIdentityFunc::create()->call(c.identity); }), c.message)
        << (c.identity ? c.identity->toString() : "null");
  }
}

TEST(SetUserDetailsUseCaseTest, AnUploadedImageReplacesTheAvatarUrlOnlyWhenItHasOne) {
  struct Case {
    std::shared_ptr<MediaUrlCollection> urls;
    std::optional<std::string> avatarUrl;
  };
  // A null collection, an empty one and one with only gif and mp4 entries must all leave the URL
  // as it was; of these rows, only the one with a jpg entry replaces it, although a gif is there
  // too.
  const std::vector<Case> cases = {
      {nullptr, "given"},
      {std::make_shared<MediaUrlCollection>(MediaUrlCollection::UrlMap{}), "given"},
      {std::make_shared<MediaUrlCollection>(MediaUrlCollection::UrlMap{{"gif", "g"}, {"mp4", "m"}}), "given"},
      {std::make_shared<MediaUrlCollection>(MediaUrlCollection::UrlMap{{"jpg", "uploaded"}, {"gif", "g"}}), "uploaded"},
  };
  for (const auto& c : cases) {
    // The call changes the update in place, so each row needs a new one that starts with the same
    // known URL.
    auto update = std::make_shared<UserUpdateInternal>();
    update->withAvatarUrl(std::string("given"));
    EXPECT_EQ(SetUserDetailsUseCase::UpdateAvatarUrlIfImageUploaded(update).call(c.urls), update);
    EXPECT_EQ(update->getAvatarUrl(), c.avatarUrl);
  }
}

TEST(AddAuthIdentityUseCaseTest, AConflictIsCode101AnywhereInTheServersReport) {
  using ApiError = TellovantApiException::ApiError;
  // The first code becomes the exception's own code, and all of them go into its error list. The
  // codes must not be empty, since front() of an empty vector is undefined.
  const auto report = [](std::vector<int32_t> codes) {
    auto errors = std::make_shared<TellovantApiException::ApiErrors>();
    for (int32_t code : codes) errors->push_back(std::make_shared<const ApiError>(code, "m", std::nullopt));
    return TellovantApiException(codes.front(), "m", errors);
  };
  EXPECT_TRUE(AddAuthIdentityUseCase::isConflict(report({ErrorCode::USER_CONFLICT})));
  // The exception's own code is ILLEGAL_ARGUMENT here, so the conflict is found only by searching
  // the list.
  EXPECT_TRUE(AddAuthIdentityUseCase::isConflict(report({ErrorCode::ILLEGAL_ARGUMENT, ErrorCode::USER_CONFLICT})));
  EXPECT_FALSE(AddAuthIdentityUseCase::isConflict(report({ErrorCode::ILLEGAL_ARGUMENT, ErrorCode::ILLEGAL_STATE})));
  // A plain TellovantException is built without an error list, so its own code has to decide.
  EXPECT_TRUE(AddAuthIdentityUseCase::isConflict(TellovantException(ErrorCode::USER_CONFLICT, "taken")));
  EXPECT_FALSE(AddAuthIdentityUseCase::isConflict(TellovantException(ErrorCode::ILLEGAL_ARGUMENT, "bad")));
}

// The refusals are caught straight from execute. An error that was only handed to a callback later
// would not satisfy these checks.
TEST(UserUseCasesTest, RefuseMissingOrBadArgumentsOnTheCallersThread) {
  UseCaseTestResolver env;
  // A token alone makes this identity valid, as the Facebook row of the identity test shows, so in
  // the calls that use it the callback is the only thing missing.
  const auto identity = AuthIdentity::createFacebookIdentity(std::string("t"));
  // A null pointer of the callback's type. Rows that pass it together with a missing identity or
  // provider therefore also show that this argument is checked before the callback.
  const auto completion = std::shared_ptr<tellovant::sdk::CompletionCallback>();
  struct Case {
    std::string name;
    std::function<void()> action;
    std::string message;
  };
  // The callback is null here as well, yet the rows expect the message about the limit.
  const auto find = [](int32_t limit) {
    InjectorClass::create<FindUsersUseCase>()->execute(UsersQuery::usersByDisplayName(std::string("a"))->withLimit(limit),
                                                       nullptr);
  };
  // Zero and negative limits share one message, while 21 is the first value above the upper bound
  // of 20.
  const std::vector<Case> cases = {
      {"switch, no identity", [&] { InjectorClass::create<SwitchUserUseCase>()->execute(nullptr, completion); },
       "Can not execute SwitchUserUseCase with null authIdentity"},
      {"switch, no callback", [&] { InjectorClass::create<SwitchUserUseCase>()->execute(identity, nullptr); },
       "Can not execute SwitchUserUseCase with null callback"},
      {"remove identity, no provider",
       [&] { InjectorClass::create<RemoveAuthIdentityUseCase>()->execute(std::nullopt, completion); },
       "Can not execute RemoveAuthIdentityUseCase with null providerId"},
      {"find, limit 0", [&] { find(0); }, "Limit can not be less than or equal 0"},
      {"find, negative limit", [&] { find(-3); }, "Limit can not be less than or equal 0"},
      {"find, limit 21", [&] { find(21); }, "Limit can not be greater that 20"},
  };
  for (const auto& c : cases) EXPECT_EQ(illegalArgumentMessageOf(c.action), c.message) << c.name;

  // These refusals are of another exception type, so they are checked by type alone. In the first
  // two calls both arguments are null, and the exception does not show which one was noticed; in
  // the last, only the callback is.
  EXPECT_THROW(InjectorClass::create<SetUserDetailsUseCase>()->execute(nullptr, completion), NullPointerException);
  EXPECT_THROW(InjectorClass::create<FindUsersUseCase>()->execute(nullptr, nullptr), NullPointerException);
  EXPECT_THROW(InjectorClass::create<AddAuthIdentityUseCase>()->execute(identity, nullptr), NullPointerException);
}

}  // namespace user_operation_checks_test
