// What a host app lives through with the user feature, against the emulator over real HTTP: the first
// and later starts with stored credentials (also on the platform's own storage), credentials of another
// app, an expired session renewed in the middle of a call, and the session update after a language
// change.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "OlvexService.h"
#include "emulator/src/fault.h"
#include "hostkit/credential_store.h"
#include "hostkit/user_defaults.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_local_storage_component.h"
#include "sdk/error_code.h"
#include "sdk/internal/core/component/shared_component_helper.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/socialgraph/get_friends_count_use_case.h"
#include "sdk/usermanagement/private_user_access_helper.h"
#include "sdk/usermanagement/update_session_use_case.h"
#include "tests/integration/recorded_arguments.h"
#include "tests/integration/users_fixture.h"
#include "tests/support/temporary_app_container.h"

namespace tellovant::integration {
namespace {

using core::LocalStorageKey;
using emulator::Fault;
using sdk::usermanagement::PrivateUserAccessHelper;
using sdk::usermanagement::UpdateSessionUseCase;

// Lets the tests judge a sign-in by the request the emulator received, and not just by the state
// the SDK is left in.
class UserJourneysTest : public UsersFixture {
 protected:
  // The request of every authentication the emulator received, in order.
  std::vector<olvex::THSdkAuthRequest> authentications() {
    // Decodes the recorded calls into a list of its own, so authentications made later do not
    // appear in it. Clearing the recorded requests makes the next list start from empty.
    std::vector<olvex::THSdkAuthRequest> sent;
    for (const auto& request : server.requests().of("authenticateSdk")) {
      sent.push_back(argumentsOf<olvex::OlvexService_authenticateSdk_args>(request).request);
    }
    return sent;
  }
};

// With nothing stored, the sign-in sends no credentials, and the user id and password it ends up
// with come from the server's answer.
TEST_F(UserJourneysTest, FreshInstallCreatesAnAnonymousUserAndStoresItsCredentials) {
  const auto user = signIn();
  ASSERT_NE(user, nullptr);
  const auto sent = authentications();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].appId, emulator::EmulatorServer::kDefaultAppId);
  // The flags show that the fields were left out of the request, which an empty value would not.
  EXPECT_FALSE(sent[0].__isset.userId);
  EXPECT_FALSE(sent[0].__isset.password);
  EXPECT_TRUE(sent[0].__isset.sessionProperties);

  const auto password = PrivateUserAccessHelper(*user).getPassword();
  // The checks below dereference the password and search for it, so it must be present and not
  // empty.
  ASSERT_TRUE(password && !password->empty());
  EXPECT_EQ(storage->getString(LocalStorageKey::USER_ID), user->getId());
  EXPECT_EQ(storage->getString(LocalStorageKey::APP_ID), emulator::EmulatorServer::kDefaultAppId);
  // The password is kept in the protected store only, never among the plain entries.
  EXPECT_EQ(storage->protectedPassword(), password);
  // Looks at keys and values alike, so a password stored under some other key is found too. get_if
  // gives null for an entry that is not a string, and such an entry passes.
  for (const auto& [key, value] : storage->snapshot()) {
    EXPECT_NE(key, LocalStorageKey::PASSWORD);
    const auto* text = std::get_if<std::string>(&value);
    EXPECT_TRUE(text == nullptr || *text != *password) << key;
  }
  EXPECT_TRUE(linesWith(*password).empty());
  // The session id the SDK holds must be one the emulator knows, so the sign-in left a usable
  // session and not just a user.
  EXPECT_TRUE(server.state().findSession(*env.session->getSessionId()));
}

TEST_F(UserJourneysTest, SecondStartSignsInAsTheStoredUser) {
  const auto first = signIn();
  ASSERT_NE(first, nullptr);
  // The session is replaced but the storage stays, and that is where the second sign-in finds the
  // user.
  env.startNewSession();  // the next app start
  const auto second = signIn();
  ASSERT_NE(second, nullptr);

  EXPECT_EQ(second->getId(), first->getId());
  const auto sent = authentications();
  // Entry 0 is the fresh install's sign-in and entry 1 the second start's, the one that must carry
  // credentials.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].userId, first->getId());
  // The emulator's log keeps the password masked.
  const auto password = PrivateUserAccessHelper(*first).getPassword().value_or("");
  // The expected value goes through the same masking, so equality shows that the stored password
  // was sent although the record does not hold it in the clear.
  EXPECT_EQ(sent[1].password, emulator::MaskedSecret::of(password).text());
}

TEST_F(UserJourneysTest, CredentialsOfAnotherAppAreNotUsedAndGetReplaced) {
  // The user id and password look complete; what rules them out is the app id, which differs from
  // the one the SDK signs in with.
  storage->putString(LocalStorageKey::USER_ID, "1000001");
  storage->putString(LocalStorageKey::PASSWORD, "other-apps-password");
  storage->putString(LocalStorageKey::APP_ID, "another-app");

  const auto user = signIn();
  ASSERT_NE(user, nullptr);
  const auto sent = authentications();
  // A single authentication, without a user id, means the foreign credentials were not even tried
  // before a new user was created.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].__isset.userId);
  // User id, password and app id are replaced together, so the next start finds a set that belongs
  // to this app.
  EXPECT_EQ(storage->getString(LocalStorageKey::USER_ID), user->getId());
  EXPECT_EQ(storage->protectedPassword(), PrivateUserAccessHelper(*user).getPassword());
  EXPECT_EQ(storage->getString(LocalStorageKey::APP_ID), emulator::EmulatorServer::kDefaultAppId);
}

// The path is a call with the old session, its rejection, one authentication with the stored
// credentials, and the same call again with the new session. The caller sees nothing but the final
// result.
TEST_F(UserJourneysTest, AnExpiredSessionIsRenewedWithTheStoredCredentialsInTheMiddleOfACall) {
  core::component::SharedComponentHelper::registerSharedComponentProviders(*env.resolver);
  const auto user = signIn();
  ASSERT_NE(user, nullptr);
  // Copied before the call, since the renewal puts another id in its place.
  const auto expired = env.session->getSessionId();
  // One friend makes the expected count 1, which cannot be mistaken for a default of 0.
  server.state().makeFriends(*user->getId(), server.state().createUser(emulator::EmulatorServer::kDefaultAppId).userId);
  server.state().expireAllSessions();
  // Clearing after the sign-in leaves just the requests of the call under test, so the counts
  // below are exactly one authentication and two friend counts.
  server.requests().clear();

  auto count = std::make_shared<AwaitedCallback<int32_t>>();
  InjectorClass::create<sdk::socialgraph::GetFriendsCountUseCase>()->execute(count);
  await(count);
  ASSERT_FALSE(count->failure) << count->failure->toString();
  EXPECT_EQ(count->value, 1);

  const auto sent = authentications();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].userId, user->getId());
  const auto calls = server.requests().of("getFriendsCount");
  ASSERT_EQ(calls.size(), 2u);
  // The first attempt went out with the expired session and the second with the renewed one, so
  // the call was repeated and not merely answered late.
  EXPECT_EQ(calls[0].sessionId, expired);
  EXPECT_EQ(calls[1].sessionId, env.session->getSessionId());
  EXPECT_NE(env.session->getSessionId(), expired);
  // The renewal keeps the user: it is the same one, held and stored as before.
  EXPECT_EQ(currentUser(), user);
  EXPECT_EQ(storage->getString(LocalStorageKey::USER_ID), user->getId());
}

TEST_F(UserJourneysTest, SessionUpdateSendsThePropertiesOfTheMomentAndOnlyLogsAFailure) {
  ASSERT_NE(signIn(), nullptr);
  const auto sessionId = *env.session->getSessionId();
  // Changed after the sign-in, so the open session on the server has the earlier language until an
  // update sends the new one.
  superProperties->sdkLanguage = "de";
  InjectorClass::create<UpdateSessionUseCase>()->execute();
  // execute takes no callback, so the test watches the server's state instead. The session and its
  // properties may each be missing, hence the two checks before the language is compared.
  env.runMainUntil([&] {
    const auto open = server.state().findSession(sessionId);
    return open && open->properties && open->properties->sdkLanguage == "de";
  });

  server.faults().arm(Fault::serverError(olvex::THErrorCode::UnknownError, "down").forFunction("updateSession"));
  InjectorClass::create<UpdateSessionUseCase>()->execute();
  // A failed update reaches no caller, so the log line is the sign to wait for.
  env.runMainUntil([&] { return !linesWith("UpdateSessionUseCase callback failure").empty(); });
  // One request for each execute: by the time the failure is logged, it has not been tried again.
  EXPECT_EQ(server.requests().of("updateSession").size(), 2u);
}

// The same journeys on the platform's own storage: the user defaults in a property-list file, and the
// password in the protected credential store.
class PlatformStorageJourneyTest : public UserJourneysTest {
 protected:
  // Runs after the members below are built and before the test body, so the SDK already signs in
  // on the platform storage. The inherited storage no longer sees those entries, so these tests
  // look through the helpers below.
  PlatformStorageJourneyTest() { env.resolver->overrideComponentInstance<core::LocalStorage>(platformStorage); }

  // The component stores entries under a key of its own form, so a lookup with the plain key would
  // not match what it wrote.
  std::optional<hostkit::PropertyValue> defaultsEntry(std::string_view key) {
    return defaults->objectForKey(ios::TellovantLocalStorageComponent::storedKey(key));
  }
  std::optional<std::string> protectedPassword() {
    return credentials->secret(ios::TellovantLocalStorageComponent::storedKey(LocalStorageKey::PASSWORD));
  }
  // The bytes of the user-defaults file as written to disk.
  std::string defaultsFile() {
    // Reads the file and not the UserDefaults object, so it shows what has really reached the
    // disk. A file that cannot be opened gives an empty string.
    std::ifstream file(defaults->file(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  // Declared first because the paths below come from it. Members are destroyed in reverse order,
  // so the container also outlives the stores that use its folder.
  test_support::TemporaryAppContainer app;
  std::shared_ptr<hostkit::UserDefaults> defaults =
      std::make_shared<hostkit::UserDefaults>(app.dataPath() / "Preferences" / "defaults.plist");
  std::shared_ptr<hostkit::CredentialStore> credentials =
      std::make_shared<hostkit::CredentialStore>(app.dataPath() / "Keychain");
  std::shared_ptr<ios::TellovantLocalStorageComponent> platformStorage =
      std::make_shared<ios::TellovantLocalStorageComponent>(defaults, credentials);
};

TEST_F(PlatformStorageJourneyTest, ThePasswordIsKeptOnlyInTheProtectedStoreAndTheNextStartUsesIt) {
  const auto user = signIn();
  ASSERT_NE(user, nullptr);
  const auto password = *PrivateUserAccessHelper(*user).getPassword();
  EXPECT_EQ(defaultsEntry(LocalStorageKey::USER_ID), hostkit::PropertyValue(*user->getId()));
  EXPECT_EQ(defaultsEntry(LocalStorageKey::APP_ID), hostkit::PropertyValue(std::string(emulator::EmulatorServer::kDefaultAppId)));
  EXPECT_EQ(defaultsEntry(LocalStorageKey::PASSWORD), std::nullopt);
  EXPECT_EQ(protectedPassword(), password);
  const std::string onDisk = defaultsFile();
  // Finding the user id proves that the file was written and read, which gives the missing
  // password on the next line its meaning.
  EXPECT_NE(onDisk.find(*user->getId()), std::string::npos);
  EXPECT_EQ(onDisk.find(password), std::string::npos);

  // The new session has to sign in from the platform storage, so the same id shows that the
  // password can be read back from the protected store.
  env.startNewSession();
  const auto again = signIn();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->getId(), user->getId());
}

TEST_F(PlatformStorageJourneyTest, APasswordAnEarlierVersionLeftInTheUserDefaultsSignsInAndMovesToTheProtectedStore) {
  // Created directly in the emulator, so the server accepts these credentials although the SDK has
  // never signed in with them.
  const auto earlier = server.state().createUser(emulator::EmulatorServer::kDefaultAppId);
  // Written straight to the user defaults, because going through the component would put the
  // password in the protected store and leave nothing to move.
  defaults->setObjectForKey(ios::TellovantLocalStorageComponent::storedKey(LocalStorageKey::USER_ID), earlier.userId);
  defaults->setObjectForKey(ios::TellovantLocalStorageComponent::storedKey(LocalStorageKey::PASSWORD), earlier.password);
  defaults->setObjectForKey(ios::TellovantLocalStorageComponent::storedKey(LocalStorageKey::APP_ID),
                            std::string(emulator::EmulatorServer::kDefaultAppId));
  // Puts the password on disk before the sign-in, so its absence from the file at the end means
  // that it was removed.
  defaults->flush();

  const auto user = signIn();
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->getId(), earlier.userId);
  EXPECT_EQ(authentications().at(0).userId, earlier.userId);
  // A move has three parts, checked in turn: the entry is gone from the defaults, the protected
  // store has the password, and the file on disk was rewritten without it.
  EXPECT_EQ(defaultsEntry(LocalStorageKey::PASSWORD), std::nullopt);
  EXPECT_EQ(protectedPassword(), earlier.password);
  EXPECT_EQ(defaultsFile().find(earlier.password), std::string::npos);
}

}  // namespace
}  // namespace tellovant::integration
