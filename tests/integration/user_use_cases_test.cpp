// The user use cases against the emulator over real HTTP: the details update with its avatar upload,
// adding and removing identities with the conflict path, switching users, and finding and fetching
// users. Each test first signs the device in as a start-up does.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OlvexService.h"
#include "emulator/src/fault.h"
#include "sdk/error_code.h"
#include "sdk/internal/analytics/analytics_repo.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/repository/core_app_repo.h"
#include "sdk/pushnotifications/push_notifications_config_session_repo.h"
#include "sdk/usermanagement/add_auth_identity_use_case.h"
#include "sdk/usermanagement/fetch_public_user_use_case.h"
#include "sdk/usermanagement/fetch_public_users_by_auth_identities_use_case.h"
#include "sdk/usermanagement/find_users_use_case.h"
#include "sdk/usermanagement/private_user_access_helper.h"
#include "sdk/usermanagement/remove_auth_identity_use_case.h"
#include "sdk/usermanagement/set_user_details_use_case.h"
#include "sdk/usermanagement/switch_user_use_case.h"
#include "tests/integration/recorded_arguments.h"
#include "tests/integration/users_fixture.h"

namespace tellovant::integration {
namespace {

using core::LocalStorageKey;
using emulator::Fault;
using sdk::ErrorCode;
using sdk::internal::mediaupload::MediaContent;
using sdk::usermanagement::AddAuthIdentityCallback;
using sdk::usermanagement::AddAuthIdentityUseCase;
using sdk::usermanagement::AuthIdentity;
using sdk::usermanagement::ConflictUser;
using sdk::usermanagement::FetchPublicUsersByAuthIdentitiesUseCase;
using sdk::usermanagement::FetchPublicUserUseCase;
using sdk::usermanagement::FindUsersUseCase;
using sdk::usermanagement::PrivateUser;
using sdk::usermanagement::PrivateUserAccessHelper;
using sdk::usermanagement::PropertyMap;
using sdk::usermanagement::PublicUser;
using sdk::usermanagement::RemoveAuthIdentityUseCase;
using sdk::usermanagement::SetUserDetailsUseCase;
using sdk::usermanagement::SwitchUserUseCase;
using sdk::usermanagement::UsersQuery;
using sdk::usermanagement::UserUpdateInternal;

// Records which of the three outcomes of adding an identity arrived.
class RecordingAddIdentityCallback final : public AddAuthIdentityCallback {
 public:
  // Both counters go up together. `calls` also counts the other two outcomes, so a test can show
  // that exactly one callback arrived and not, say, a conflict followed by a failure.
  void onComplete() override { ++completions, ++calls; }
  void onFailure(sdk::TellovantExceptionPtr error) override {
    failure = std::move(error);
    ++calls;
  }
  void onConflict(std::shared_ptr<ConflictUser> user) override {
    conflictUser = std::move(user);
    ++calls;
  }
  int completions = 0;
  // Stays null unless onFailure came; tests use that both as the check and to print the reason
  // when another outcome was expected.
  sdk::TellovantExceptionPtr failure;
  std::shared_ptr<ConflictUser> conflictUser;
  int calls = 0;
};

// Records, in order, the user-changed signals and the outcomes of switches: "user changed",
// "success", "failure".
class SwitchEvents final : public sdk::usermanagement::OnUserChangedListener, public sdk::CompletionCallback {
 public:
  void onUserChanged() override { events.push_back("user changed"); }
  void onSuccess() override { events.push_back("success"); }
  void onFailure(sdk::TellovantExceptionPtr) override { events.push_back("failure"); }
  std::vector<std::string> events;
};

// Gives the tests a signed-in user and small wrappers that build a use case, run it and wait for
// its callback. Other users and their identities are placed in the emulator's state, outside the
// recorded traffic.
class UserUseCasesTest : public UsersFixture {
 protected:
  UserUseCasesTest() {
    me = signIn();
    // The sign-in's own requests and log lines are dropped here, so that checks such as \"2
    // requests\" or \"no request\" count just what the test does.
    server.requests().clear();
    printer->clear();
  }

  // A new user of the emulator's app who owns the identity (provider, provider user id, token).
  std::string newUserWithIdentity(const std::string& provider, const std::string& providerUserId,
                                  const std::string& token) {
    const auto id = server.state().createUser(emulator::EmulatorServer::kDefaultAppId).userId;
    giveIdentity(id, provider, providerUserId, token);
    return id;
  }
  // Works for the signed-in user too, which the switch test needs in order to find its way back.
  void giveIdentity(const std::string& userId, const std::string& provider, const std::string& providerUserId,
                    const std::string& token) {
    olvex::THIdentity identity;
    identity.__set_provider(provider);
    identity.__set_providerId(providerUserId);
    identity.__set_accessToken(token);
    server.state().addIdentityById(userId, identity);
  }
  // Builds the identity on the device's side, to be passed to a use case; giveIdentity is its
  // counterpart on the server's side.
  static std::shared_ptr<AuthIdentity> identity(const std::string& provider, const std::string& providerUserId,
                                                const std::string& token) {
    return AuthIdentity::createCustomIdentity(provider, providerUserId, token);
  }

  // Returns after the outcome has arrived, so a test may read `succeeded` or `failure` and the
  // server's records straight away.
  std::shared_ptr<AwaitedCompletion> setDetails(const std::shared_ptr<UserUpdateInternal>& update) {
    auto callback = std::make_shared<AwaitedCompletion>();
    InjectorClass::create<SetUserDetailsUseCase>()->execute(update, callback);
    await(callback);
    return callback;
  }
  std::shared_ptr<RecordingAddIdentityCallback> addIdentity(const std::shared_ptr<AuthIdentity>& added) {
    auto callback = std::make_shared<RecordingAddIdentityCallback>();
    InjectorClass::create<AddAuthIdentityUseCase>()->execute(added, callback);
    await(callback);
    return callback;
  }
  // The awaited callback belongs to this call, so a listener registered separately sees the
  // user-changed signal but not this success or failure.
  std::shared_ptr<AwaitedCompletion> switchTo(const std::shared_ptr<AuthIdentity>& owned) {
    auto callback = std::make_shared<AwaitedCompletion>();
    InjectorClass::create<SwitchUserUseCase>()->execute(owned, callback);
    await(callback);
    return callback;
  }
  // "id/password" of the credentials stored for the emulator's app, or "none".
  std::string storedCredentials() {
    auto credentials = InjectorClass::create<sdk::usermanagement::LoadUserCredentialsFromLocalStorageFunc>()->call(
        core::AppId(std::string(emulator::EmulatorServer::kDefaultAppId)));
    // Credentials that exist are taken to have both parts, as they are dereferenced unchecked.
    return credentials ? *credentials->getUserId() + "/" + *credentials->getPassword() : "none";
  }
  // Uses the same \"id/password\" form as storedCredentials so that the two can be compared
  // directly. The user must carry an id and a password, as a PrivateUser from the server does
  // here.
  static std::string credentialsOf(const std::shared_ptr<PrivateUser>& user) {
    return *user->getId() + "/" + *PrivateUserAccessHelper(*user).getPassword();
  }
  // An image no earlier test uploaded (uploads of the same bytes are cached for the process).
  std::shared_ptr<MediaContent> freshImage() {
    // The test's name and the user's id make the bytes differ between tests. Within one test a
    // second call gives the same bytes again, so a test that needs another real upload must supply
    // other content. `me` must not be null.
    const std::string text = ::testing::UnitTest::GetInstance()->current_test_info()->name() + *me->getId();
    return MediaContent::withImageData(std::vector<uint8_t>(text.begin(), text.end()));
  }

  // The object that was current after the sign-in. Tests compare it by pointer with currentUser()
  // to see whether the current user was replaced.
  std::shared_ptr<PrivateUser> me;
};

// --- Details ---------------------------------------------------------------------------------------------

TEST_F(UserUseCasesTest, DetailsAreSentWithTheUploadedAvatarAndTheServersUserBecomesCurrent) {
  // Checked first because freshImage dereferences it.
  ASSERT_NE(me, nullptr);
  auto update = std::make_shared<UserUpdateInternal>();
  // Gives both an avatar URL and an image. The image wins: its uploaded URL replaces the given one
  // in the request.
  update->withDisplayName(std::string("Alice"))
      .withAvatarUrl(std::string("https://given.example/a.png"))
      .withMediaContent(freshImage())
      .withPrivateProperties(PropertyMap{{"diary", "private"}});
  const auto callback = setDetails(update);
  ASSERT_TRUE(callback->succeeded) << (callback->failure ? callback->failure->toString() : "");

  EXPECT_EQ(uploader->purposes(), std::vector<std::string>{"USER_AVATAR"});
  // at(0) throws if no request was recorded, which fails the test with a clear error where
  // operator[] would be undefined.
  const auto sent = argumentsOf<olvex::OlvexService_updateUser_args>(server.requests().of("updateUser").at(0)).request;
  // urlOf(1) is the address the fake uploader hands out for its first upload.
  EXPECT_EQ(sent.avatarUrl, FakeMediaUploader::urlOf(1));
  EXPECT_EQ(sent.displayName, "Alice");
  const auto current = currentUser();
  // A different object with the same id: the server's answer is put in place of the old user,
  // which is not edited. Code that holds on to the earlier pointer keeps seeing the old details.
  EXPECT_NE(current, me);
  EXPECT_EQ(current->getId(), me->getId());
  EXPECT_EQ(current->getDisplayName(), "Alice");
  EXPECT_EQ(current->getAvatarUrl(), FakeMediaUploader::urlOf(1));
  EXPECT_EQ(current->getPrivateProperty("diary"), "private");

  // Without media the caller's avatar URL is sent and nothing is uploaded.
  auto plain = std::make_shared<UserUpdateInternal>();
  plain->withAvatarUrl(std::string("https://given.example/b.png"));
  ASSERT_TRUE(setDetails(plain)->succeeded);
  // Still the single upload from the first half.
  EXPECT_EQ(uploader->purposes().size(), 1u);
  EXPECT_EQ(currentUser()->getAvatarUrl(), "https://given.example/b.png");
  EXPECT_EQ(currentUser()->getPrivateProperty("diary"), "private") << "the server keeps what it was given before";
}

TEST_F(UserUseCasesTest, AnInvalidUpdateUploadsItsImageFirstThenFailsWithoutReachingTheServer) {
  auto update = std::make_shared<UserUpdateInternal>();
  // The name has 33 characters, which is refused, but the refusal comes after the image has been
  // dealt with.
  update->withDisplayName(std::string(33, 'n')).withMediaContent(freshImage());
  const auto callback = setDetails(update);
  ASSERT_TRUE(callback->failure);
  EXPECT_EQ(callback->failure->getErrorCode(), ErrorCode::ILLEGAL_ARGUMENT);
  EXPECT_EQ(uploader->purposes().size(), 1u);
  // The caller's own update object is modified by the use case, even though the operation as a
  // whole fails.
  EXPECT_EQ(update->getAvatarUrl(), FakeMediaUploader::urlOf(1)) << "the update keeps the uploaded URL";
  EXPECT_TRUE(server.requests().of("updateUser").empty());
  // The same pointer as before, so a failed update leaves the current user alone.
  EXPECT_EQ(currentUser(), me);

  // From here on the fake uploader refuses, which moves the failure to the step before validation.
  uploader->failure = ErrorCode::MEDIAUPLOAD_RESOURCE_NOT_READY;
  auto later = std::make_shared<UserUpdateInternal>();
  // Uses other bytes than freshImage, whose upload succeeded above and is cached; with those the
  // uploader would not be asked and its failure would not show. The name is valid, so the upload
  // is the sole cause.
  later->withDisplayName(std::string("ok")).withMediaContent(MediaContent::withImageData(std::vector<uint8_t>{1, 2, 3, 4}));
  const auto failed = setDetails(later);
  ASSERT_TRUE(failed->failure);
  // The uploader's own code reaches the callback unchanged.
  EXPECT_EQ(failed->failure->getErrorCode(), ErrorCode::MEDIAUPLOAD_RESOURCE_NOT_READY);
  EXPECT_TRUE(server.requests().of("updateUser").empty());
}

// --- Identities --------------------------------------------------------------------------------------

TEST_F(UserUseCasesTest, AddedAndRemovedIdentitiesLeaveTheServersUserAsTheCurrentOne) {
  const auto added = addIdentity(identity("MyProvider", "pid-1", "token-1"));
  ASSERT_EQ(added->completions, 1) << (added->failure ? added->failure->toString() : "");
  EXPECT_EQ(added->calls, 1);
  // Read from the current user, not from the callback, which carries no user: success means the
  // server's answer has already taken its place.
  EXPECT_EQ(currentUser()->getAuthIdentities(), (PropertyMap{{"myprovider", "pid-1"}}));

  auto removed = std::make_shared<AwaitedCompletion>();
  InjectorClass::create<RemoveAuthIdentityUseCase>()->execute(std::string("myprovider"), removed);
  await(removed);
  ASSERT_TRUE(removed->succeeded);
  // The removal names just the provider, and the current user is replaced once more.
  EXPECT_TRUE(currentUser()->getAuthIdentities().empty());

  // An empty token is refused on the device. The request count below stays at 1, from the valid
  // add at the top.
  const auto invalid = addIdentity(identity("p", "u", ""));
  ASSERT_TRUE(invalid->failure);
  EXPECT_EQ(invalid->failure->getErrorCode(), ErrorCode::ILLEGAL_ARGUMENT);
  EXPECT_EQ(invalid->failure->message(), "AccessToken cannot be null or empty");
  EXPECT_EQ(server.requests().of("addIdentity").size(), 1u);
}

TEST_F(UserUseCasesTest, AnIdentityOfAnotherUserIsReportedAsAConflictWithThatUser) {
  const auto owner = newUserWithIdentity("myprovider", "taken", "owner-token");
  // Adding is refused because the identity has an owner. The use case then asks for that owner
  // with the same identity, and as the token matches, the owner is handed to onConflict.
  const auto callback = addIdentity(identity("myprovider", "taken", "owner-token"));
  EXPECT_EQ(callback->calls, 1);
  ASSERT_NE(callback->conflictUser, nullptr) << (callback->failure ? callback->failure->toString() : "");
  EXPECT_EQ(callback->conflictUser->getId(), owner);
  // Compares the object's actual type, so a plain user passed along through a base pointer would
  // not be enough.
  EXPECT_EQ(typeid(*callback->conflictUser), typeid(ConflictUser));
  EXPECT_EQ(currentUser(), me) << "a conflict changes nothing";
  // The conflict costs one further request, the fetch of the owner. It must be counted before the
  // second attempt below adds another.
  EXPECT_EQ(server.requests().of("getPrivateUserByIdentity").size(), 1u);
  EXPECT_EQ(linesWith("[DEBUG] Tellovant_UseCase: AddUserIdentityUseCase let's fetch conflict user").size(), 1u);

  // With a token the owner's identity does not accept, the server refuses the fetch (204).
  const auto mismatch = addIdentity(identity("myprovider", "taken", "guess"));
  EXPECT_EQ(mismatch->calls, 1);
  ASSERT_TRUE(mismatch->failure);
  EXPECT_EQ(mismatch->failure->getErrorCode(), ErrorCode::USERID_TOKEN_MISMATCH);
  EXPECT_EQ(mismatch->failure->message(), "UserId and token do not match");
  // Covers both attempts, the accepted token and the refused one.
  EXPECT_TRUE(linesWith("owner-token").empty());
  EXPECT_TRUE(linesWith("guess").empty());
}

// --- Switch user -------------------------------------------------------------------------------------

TEST_F(UserUseCasesTest, SwitchingToAnIdentityAndBackReplacesTheSessionTheUserAndTheStoredCredentials) {
  // Both users get an identity of the same provider, \"b-1\" for the other one and \"a-1\" for the
  // signed-in one, so the test can switch there and back.
  const auto other = newUserWithIdentity("custom", "b-1", "token-b");
  giveIdentity(*me->getId(), "custom", "a-1", "token-a");
  auto recorder = std::make_shared<SwitchEvents>();
  env.resolver->getRepository<core::repository::CoreAppRepo>()->setOnUserChangedListener(recorder);
  // An arbitrary value that is easy to recognise when it turns up in the analytics repository
  // after the switch.
  superProperties->systemUpTime = 777;
  const auto firstSession = env.session->getSessionId();

  // Runs the use case directly, not through switchTo, because the recorder itself has to be the
  // callback for the order of events to be seen.
  InjectorClass::create<SwitchUserUseCase>()->execute(identity("custom", "b-1", "token-b"), recorder);
  // Waits for both events, since stopping at the first would leave the second unchecked.
  env.runMainUntil([&] { return recorder->events.size() == 2; });
  // Listeners hear of the change before the caller hears of success.
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"user changed", "success"}));

  const auto current = currentUser();
  EXPECT_EQ(current->getId(), other);
  // The stored credentials must belong to the new user; otherwise the next start-up would sign in
  // as the old one.
  EXPECT_EQ(storedCredentials(), credentialsOf(current));
  EXPECT_NE(env.session->getSessionId(), firstSession);
  // Checks the new session on the server's side too: it belongs to the other user and is not
  // merely a fresh id on the device.
  EXPECT_EQ(server.state().findSession(*env.session->getSessionId())->userId, other);
  EXPECT_EQ(env.session->getAppId()->getValue(), emulator::EmulatorServer::kDefaultAppId);
  // The values a start-up puts into the session's repositories, the up time here and the push
  // configuration below, must be present again after the switch.
  EXPECT_EQ(env.repository<sdk::internal::analytics::AnalyticsRepo>()->getSystemUpTime(), 777);
  EXPECT_NE(env.repository<sdk::pushnotifications::PushNotificationsConfigSessionRepo>()->getConfigs(), nullptr);
  EXPECT_EQ(env.pushRegistrator->registrations, 1) << "the setting is absent: registration is on";
  // The fetch by identity yields the password, and the authentication uses it to open the new
  // session.
  EXPECT_EQ(server.requests().size(), 2u) << "the owner's fetch and the authentication, nothing else";

  const auto back = switchTo(identity("custom", "a-1", "token-a"));
  ASSERT_TRUE(back->succeeded);
  EXPECT_EQ(currentUser()->getId(), me->getId());
  EXPECT_EQ(storedCredentials(), credentialsOf(me));
  // switchTo waits for its own callback, so the queue is emptied to let a user-changed signal
  // still waiting there reach the recorder.
  env.mainQueue.drain();
  // Three and not four: the recorder is just the listener this time, while the success went to
  // switchTo's callback.
  EXPECT_EQ(recorder->events.size(), 3u) << "one more user-changed signal";
}

TEST_F(UserUseCasesTest, SwitchingRegistersForPushOnlyWhenTheAppsSettingAllowsIt) {
  newUserWithIdentity("custom", "b-1", "token-b");
  // Has to be set before the switch, which reads it. The previous test covers the case where it is
  // missing.
  env.metaData->setBoolean("tellovant.sdk.AutoRegisterForPush", false);
  ASSERT_TRUE(switchTo(identity("custom", "b-1", "token-b"))->succeeded);
  EXPECT_EQ(env.pushRegistrator->registrations, 0);
}

// Lets the switch fail at three successive stages, namely validation, the owner's fetch and the
// authentication, and checks once at the end that none of them left a trace.
TEST_F(UserUseCasesTest, AFailedSwitchLeavesTheDeviceAsItWas) {
  auto recorder = std::make_shared<SwitchEvents>();
  env.resolver->getRepository<core::repository::CoreAppRepo>()->setOnUserChangedListener(recorder);
  const auto sessionId = env.session->getSessionId();
  const auto stored = storedCredentials();

  // The empty provider user id is refused on the device, hence no request at all.
  const auto invalid = switchTo(identity("custom", "", "t"));
  ASSERT_TRUE(invalid->failure);
  EXPECT_EQ(invalid->failure->getErrorCode(), ErrorCode::ILLEGAL_ARGUMENT);
  EXPECT_EQ(server.requests().size(), 0u);

  const auto unknown = switchTo(identity("custom", "nobody", "t"));
  ASSERT_TRUE(unknown->failure);
  EXPECT_EQ(unknown->failure->getErrorCode(), ErrorCode::ILLEGAL_ARGUMENT);  // the server's EMNotFound

  newUserWithIdentity("custom", "b-1", "token-b");
  // The fault is limited to authenticateSdk, so the fetch of the owner still succeeds. This is the
  // latest of the three failures: the new user is already known, yet nothing may have been
  // replaced.
  server.faults().arm(Fault::serverError(olvex::THErrorCode::PlatformNotEnabled, "off").forFunction("authenticateSdk"));
  const auto refused = switchTo(identity("custom", "b-1", "token-b"));
  ASSERT_TRUE(refused->failure);
  EXPECT_EQ(refused->failure->getErrorCode(), ErrorCode::PLATFORM_DISABLED);

  // Delivers whatever is waiting before the list is checked; otherwise a wrongly sent signal could
  // sit in the queue unnoticed.
  env.mainQueue.drain();
  EXPECT_TRUE(recorder->events.empty());
  // Pointer equality: the user object from the sign-in is still the current one, not a reloaded
  // copy.
  EXPECT_EQ(currentUser(), me);
  EXPECT_EQ(env.session->getSessionId(), sessionId);
  EXPECT_EQ(storedCredentials(), stored);
  EXPECT_EQ(env.pushRegistrator->registrations, 0);
}

// --- Finding and fetching users ------------------------------------------------------------------------

TEST_F(UserUseCasesTest, LookupsSendTheirArgumentsUncheckedAndGiveTheServersAnswer) {
  auto found = std::make_shared<AwaitedCallback<FindUsersUseCase::Result>>();
  InjectorClass::create<FindUsersUseCase>()->execute(UsersQuery::usersByDisplayName(std::string("x")), found);
  await(found);
  ASSERT_TRUE(found->value) << (found->failure ? found->failure->toString() : "");
  // The query was built without withLimit, so 20 is the limit that applies when the caller names
  // none.
  EXPECT_EQ(argumentsOf<olvex::OlvexService_findUsers_args>(server.requests().of("findUsers").at(0)).query.limit, 20);

  auto byId = std::make_shared<AwaitedCallback<std::shared_ptr<PublicUser>>>();
  // \"abc\" is not checked on the device. The request count of 1 below shows that the refusal came
  // from the server.
  InjectorClass::create<FetchPublicUserUseCase>()->execute(std::string("abc"), byId);
  await(byId);
  ASSERT_TRUE(byId->failure);
  EXPECT_EQ(byId->failure->getErrorCode(), ErrorCode::ILLEGAL_ARGUMENT);  // the server's EMNotFound
  EXPECT_EQ(server.requests().of("getPublicUser").size(), 1u);

  const auto owner = newUserWithIdentity("custom", "known", "t");
  auto byIdentity = std::make_shared<AwaitedCallback<FetchPublicUsersByAuthIdentitiesUseCase::Result>>();
  InjectorClass::create<FetchPublicUsersByAuthIdentitiesUseCase>()->execute(
      std::string("custom"), std::vector<std::string>{"known", "unknown"}, byIdentity);
  await(byIdentity);
  ASSERT_TRUE(byIdentity->value);
  // Two ids asked, one entry returned: \"unknown\" is left out and does not make the call fail.
  ASSERT_EQ(byIdentity->value->size(), 1u);
  EXPECT_EQ(byIdentity->value->at("known")->getId(), owner);

  auto none = std::make_shared<AwaitedCallback<FetchPublicUsersByAuthIdentitiesUseCase::Result>>();
  InjectorClass::create<FetchPublicUsersByAuthIdentitiesUseCase>()->execute(std::string("custom"),
                                                                           std::vector<std::string>{}, none);
  await(none);
  ASSERT_TRUE(none->value);
  EXPECT_TRUE(none->value->empty());
  // One request from the lookup above and one for the empty list, which is not short-circuited on
  // the device.
  EXPECT_EQ(server.requests().of("getPublicUsersByIdentity").size(), 2u) << "an empty list is sent too";
}

}  // namespace
}  // namespace tellovant::integration
