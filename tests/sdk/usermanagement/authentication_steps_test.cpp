// The steps that authenticate the device's user and keep what comes back: the stored credentials (and
// their crash-safe replacement), the session data, the current user, and the user-changed signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/functional/tuple.h"
#include "sdk/pushnotifications/push_notifications_config.h"
#include "sdk/usermanagement/authenticate_func.h"
#include "sdk/usermanagement/load_user_credentials_from_local_storage_func.h"
#include "sdk/usermanagement/save_private_user_to_user_session_repo_func.h"
#include "sdk/usermanagement/save_session_data_to_session_repo_func.h"
#include "sdk/usermanagement/save_user_credentials_to_local_storage_func.h"
#include "sdk/usermanagement/user_changed_use_case.h"
#include "sdk/usermanagement/user_management_user_repo.h"
#include "tests/support/illegal_argument_message.h"
#include "tests/support/use_case_test_resolver.h"

namespace authentication_steps_test {

using tellovant::sdk::internal::core::AppId;
using tellovant::sdk::internal::core::LocalStorageKey;
using tellovant::sdk::internal::core::MediaUploadSettings;
using tellovant::sdk::internal::core::component::InjectorClass;
using tellovant::sdk::internal::core::repository::CoreAppRepo;
using tellovant::sdk::internal::functional::Tuple;
using tellovant::sdk::usermanagement::AuthenticateFunc;
using tellovant::sdk::usermanagement::AuthResponse;
using tellovant::sdk::usermanagement::LoadUserCredentialsFromLocalStorageFunc;
using tellovant::sdk::usermanagement::OnUserChangedListener;
using tellovant::sdk::usermanagement::PrivateUser;
using tellovant::sdk::usermanagement::SavePrivateUserToUserSessionRepoFunc;
using tellovant::sdk::usermanagement::SaveSessionDataToSessionRepoFunc;
using tellovant::sdk::usermanagement::SaveUserCredentialsToLocalStorageFunc;
using tellovant::sdk::usermanagement::UserChangedUseCase;
using tellovant::sdk::usermanagement::UserCredentials;
using tellovant::sdk::usermanagement::UserManagementUserRepo;
using tellovant::test_support::StorageWriteFailure;
using tellovant::test_support::illegalArgumentMessageOf;
using tellovant::test_support::UseCaseTestResolver;

using Text = std::optional<std::string>;

// Either text may be absent, which lets the tests build users without an id or password and pass
// them to the save step.
std::shared_ptr<PrivateUser> userWith(Text id, Text password) {
  return PrivateUser::Builder(std::move(id)).setPassword(std::move(password)).build();
}

// Runs the steps against the fake store, session and main queue held by env. The steps themselves
// are created through InjectorClass, as production code would ask for them. GoogleTest constructs
// a new fixture object for each test, so what one test stores is not seen by the next.
class AuthenticationStepsTest : public ::testing::Test {
 protected:
  // Gives null when the store holds no usable credentials for this app id; loaded() turns that
  // null into "none".
  std::shared_ptr<UserCredentials> load(const std::string& appId) {
    return InjectorClass::create<LoadUserCredentialsFromLocalStorageFunc>()->call(AppId(appId));
  }
  // A StorageWriteFailure raised by the fake store passes straight through to the caller, and the
  // interrupted-save test depends on catching it.
  void save(const std::string& appId, const std::shared_ptr<PrivateUser>& user) {
    InjectorClass::create<SaveUserCredentialsToLocalStorageFunc>()->call(
        SaveUserCredentialsToLocalStorageFunc::AppIdAndUser::tupleFrom(AppId(appId), user));
  }
  // "id/password" of the credentials loaded for `appId`, or "none".
  std::string loaded(const std::string& appId) {
    // A half-filled result would show as "?/secret" or "42/?", so it cannot be mistaken for "none"
    // or for a complete pair.
    const auto credentials = load(appId);
    if (!credentials) return "none";
    return credentials->getUserId().value_or("?") + "/" + credentials->getPassword().value_or("?");
  }

  UseCaseTestResolver env;
  // Bound to the object env owns. Members are initialised in declaration order, so env has to stay
  // declared above this reference.
  tellovant::test_support::FakeLocalStorage& storage = *env.storage;
};

// Each row writes the raw entries directly, without the save step, and then loads for "app". That
// makes it possible to produce damaged or partial stores that a normal save would not leave.
TEST_F(AuthenticationStepsTest, CredentialsAreLoadedOnlyWhenIdPasswordAndThisAppIdAreStored) {
  struct Case {
    const char* name;
    // An absent text means the entry is not written at all, while an empty text is written as an
    // empty entry. The loader must answer "none" to both.
    Text userId, password, appId;
    std::string expected;
  };
  // The checks after the loop read what the last row left in the store, so a row added at the end
  // changes the values they must expect.
  const std::vector<Case> cases = {
      {"fresh install", {}, {}, {}, "none"},
      {"complete", "42", "secret", "app", "42/secret"},
      {"no password", "42", {}, "app", "none"},
      {"no user id", {}, "secret", "app", "none"},
      {"no app id", "42", "secret", {}, "none"},
      // Empty texts (a damaged store) could sign nobody in.
      {"empty password", "42", "", "app", "none"},
      {"empty user id", "", "secret", "app", "none"},
      {"another app", "42", "secret", "other", "none"},
      {"app id differs in case", "42", "secret", "App", "none"},
  };
  for (const auto& c : cases) {
    // Clearing at the start of a round, not at its end, keeps the last row's entries in place for
    // the checks after the loop.
    storage.reset();
    if (c.userId) storage.putString(LocalStorageKey::USER_ID, *c.userId);
    if (c.password) storage.putString(LocalStorageKey::PASSWORD, *c.password);
    if (c.appId) storage.putString(LocalStorageKey::APP_ID, *c.appId);
    EXPECT_EQ(loaded("app"), c.expected) << c.name;
  }
  // Credentials of another app are left where they are.
  EXPECT_EQ(storage.getString(LocalStorageKey::USER_ID), "42");
  // The last row stored "App" and loading for "app" gave "none". Finding "App" still here shows
  // that a mismatch only hides the entries and does not erase them.
  EXPECT_EQ(storage.getString(LocalStorageKey::APP_ID), "App");
}

// Covers the loader's own questions apart from call(). The validity question takes no app id and
// concerns the stored entries alone; the application question also compares the stored app id with
// the one given.
TEST_F(AuthenticationStepsTest, LoaderAnswersItsQuestionsAndRefusesAnAbsentAppId) {
  auto loader = InjectorClass::create<LoadUserCredentialsFromLocalStorageFunc>();
  EXPECT_EQ(illegalArgumentMessageOf([&] { loader->call(std::nullopt); }), "Can not load credentials for null AppId");
  // Nothing has been stored yet, so the same loader must change its answer once the three entries
  // below exist. It therefore has to read the store at each question and not once at creation.
  EXPECT_FALSE(loader->areStoredUserCredentialsValid());
  storage.putString(LocalStorageKey::USER_ID, "42");
  storage.putString(LocalStorageKey::PASSWORD, "secret");
  storage.putString(LocalStorageKey::APP_ID, "app");
  EXPECT_TRUE(loader->areStoredUserCredentialsValid());
  EXPECT_TRUE(loader->areStoredUserCredentialsForApplication("app"));
  // The stored "app" is a prefix of "app2", so this fails if the comparison ever becomes a prefix
  // match.
  EXPECT_FALSE(loader->areStoredUserCredentialsForApplication("app2"));
}

TEST_F(AuthenticationStepsTest, SavedCredentialsKeepThePasswordOutOfThePlainEntries) {
  save("app", userWith("42", "secret"));
  // The whole snapshot is compared, not just two keys, so a password written under whatever plain
  // key would appear as an extra entry and fail the test.
  EXPECT_EQ(storage.snapshot(), (tellovant::test_support::FakeLocalStorage::Entries{
                                    {"app_id", std::string("app")}, {"user_id", std::string("42")}}));
  EXPECT_EQ(storage.protectedPassword(), "secret");
  // The loader has to fetch the password from the protected place and join it with the plain id,
  // or the round trip would give "none".
  EXPECT_EQ(loaded("app"), "42/secret");
}

TEST_F(AuthenticationStepsTest, SavingRefusesMissingValuesBeforeWritingAnything) {
  // The three calls below fix the order of the checks: the pair itself, then the user, then the
  // app id. The second call lacks both halves and is still answered with the message about the
  // user.
  auto step = InjectorClass::create<SaveUserCredentialsToLocalStorageFunc>();
  using Pair = SaveUserCredentialsToLocalStorageFunc::AppIdAndUser;
  EXPECT_EQ(illegalArgumentMessageOf([&] { step->call(nullptr); }), "Can not persist null appId and private user");
  EXPECT_EQ(illegalArgumentMessageOf([&] { step->call(Pair::nullableTupleFrom(std::nullopt, nullptr)); }),
            "Can not persist null private user");
  EXPECT_EQ(illegalArgumentMessageOf([&] { step->call(Pair::nullableTupleFrom(std::nullopt, userWith("1", "p"))); }),
            "Can not persist null app id");
  // All three refusals share one store, so a single entry written before a check would be seen
  // here.
  EXPECT_TRUE(storage.snapshot().empty());
  EXPECT_EQ(storage.protectedPassword(), std::nullopt);
}

// An incomplete user is skipped silently: the second and third saves must return normally, since
// an exception would fail the test. The third uses "other", so writing just its app id would
// already turn the final answer from "1/one" into "none".
TEST_F(AuthenticationStepsTest, AUserWithoutIdOrPasswordLeavesTheStoredCredentialsAsTheyWere) {
  save("app", userWith("1", "one"));
  save("app", userWith("2", std::nullopt));
  save("other", userWith(std::nullopt, "two"));
  EXPECT_EQ(loaded("app"), "1/one");
}

// A crash can stop the writes anywhere. Whatever is left must be the old credentials or none at all
// (the next start then signs in anonymously), or the new ones; never one user's id with the other's
// password, with which the device could never sign in again.
TEST_F(AuthenticationStepsTest, AnInterruptedSaveNeverPairsOneUsersIdWithAnothersPassword) {
  // One starting state and one save to interrupt. The last text in allowed is also the result
  // required when the save runs to its end.
  struct Scenario {
    const char* name;
    std::shared_ptr<PrivateUser> before;  // stored first; null for a fresh install
    std::string beforeApp;
    std::shared_ptr<PrivateUser> after;
    std::vector<std::string> allowed;  // what "app" may load after a crash
  };
  // Saving identical credentials allows no "none", so that save may not clear entries on its way.
  // In the other-app row "1/one" is not allowed: it would appear if the new app id were stored
  // while user 1's id and password were still there.
  const std::vector<Scenario> scenarios = {
      {"fresh install", nullptr, "", userWith("2", "two"), {"none", "2/two"}},
      {"another user", userWith("1", "one"), "app", userWith("2", "two"), {"1/one", "none", "2/two"}},
      {"same user", userWith("1", "one"), "app", userWith("1", "one"), {"1/one"}},
      {"same user, new password", userWith("1", "one"), "app", userWith("1", "uno"), {"1/one", "none", "1/uno"}},
      {"credentials of another app", userWith("1", "one"), "old", userWith("2", "two"), {"none", "2/two"}},
  };
  for (const auto& s : scenarios) {
    // Each round lets one more write through before the store starts failing. The loop needs no
    // upper bound, because once the failing position lies beyond the last write, the save
    // completes and the loop breaks.
    for (int failing = 1;; ++failing) {
      storage.reset();
      // The old credentials are saved before the failure is armed, so the setup is complete and
      // only the second save is interrupted.
      if (s.before) save(s.beforeApp, s.before);
      storage.failWritesFrom(failing);
      bool completed = true;
      try {
        save("app", s.after);
      } catch (const StorageWriteFailure&) {
        completed = false;
      }
      // The store works again from here, as it would after a restart, so that the load and the
      // next round's setup are not hit by the armed failure.
      storage.failWritesFrom(std::nullopt);
      const std::string left = loaded("app");
      EXPECT_NE(std::find(s.allowed.begin(), s.allowed.end(), left), s.allowed.end())
          << s.name << ", write " << failing << " failed: loaded " << left;
      if (completed) {
        // Without this check, a save that finished but left the old credentials in place would
        // pass, because those are in the allowed list too.
        EXPECT_EQ(left, s.allowed.back()) << s.name;
        break;
      }
    }
  }
}

// The step returns the very response it was given, so a following step can go on with it. The
// settings and application info are compared as pointers, which means the session must hold the
// same objects as the response.
TEST_F(AuthenticationStepsTest, SessionDataGoesIntoTheCurrentSessionRepository) {
  auto step = InjectorClass::create<SaveSessionDataToSessionRepoFunc>();
  EXPECT_EQ(illegalArgumentMessageOf([&] { step->call(nullptr); }), "Can not save session data from null authResponse");

  auto answer = std::make_shared<AuthResponse>();
  answer->setSessionId("session-1");
  answer->setServerTime(1700000000);
  answer->setMediaUploadSettings(std::make_shared<MediaUploadSettings>("https://upload", 42));
  answer->setApplicationInfo(std::make_shared<tellovant::sdk::internal::core::ApplicationInfo>(
      "App", std::nullopt, std::unordered_map<std::string, std::string>{}));
  EXPECT_EQ(step->call(answer), answer);
  EXPECT_EQ(env.session->getSessionId(), "session-1");
  EXPECT_EQ(env.session->getServerTime(), 1700000000);
  EXPECT_EQ(env.session->getMediaUploadSettings(), answer->getMediaUploadSettings());
  EXPECT_EQ(env.session->getApplicationInfo(), answer->getApplicationInfo());
}

// Both the step and the repository refuse null, each with its own message, and the refusal must
// come before the stored user is touched. The last check finds the first user still in place after
// both refusals.
TEST_F(AuthenticationStepsTest, TheCurrentUserIsReplacedWholeAndNeverByNull) {
  auto repo = env.repository<UserManagementUserRepo>();
  EXPECT_EQ(repo->getPrivateUser(), nullptr);
  auto step = InjectorClass::create<SavePrivateUserToUserSessionRepoFunc>();
  const auto first = userWith("1", "one");
  step->call(first);
  EXPECT_EQ(repo->getPrivateUser(), first);

  EXPECT_EQ(illegalArgumentMessageOf([&] { step->call(nullptr); }),
            "Can not call SavePrivateUserToUserSessionRepoFunc with null privateUser");
  EXPECT_EQ(illegalArgumentMessageOf([&] { repo->setPrivateUser(nullptr); }), "Missing required parameter: privateUser");
  EXPECT_EQ(repo->getPrivateUser(), first);
}

// Null credentials are a valid input and stand for an anonymous sign-in: id and password stay
// absent, while the app id and super properties are filled in as usual.
TEST_F(AuthenticationStepsTest, AuthenticationRequestsCarryTheCredentialsOnlyWhenThereAreSome) {
  auto step = InjectorClass::create<AuthenticateFunc>();
  const auto anonymous = step->createAuthRequest("app", nullptr);
  EXPECT_EQ(anonymous->getAppId(), "app");
  EXPECT_EQ(anonymous->getUserId(), std::nullopt);
  EXPECT_EQ(anonymous->getPassword(), std::nullopt);
  EXPECT_EQ(anonymous->getSuperProperties(), env.superProperties);

  const auto known = step->createAuthRequest("app", std::make_shared<UserCredentials>("42", "secret"));
  EXPECT_EQ(known->getUserId(), "42");
  EXPECT_EQ(known->getPassword(), "secret");
}

TEST_F(AuthenticationStepsTest, AuthenticationNeedsTheSessionsAppId) {
  auto withoutApp = std::make_shared<tellovant::sdk::internal::core::repository::CoreSessionRepo>();
  // Replaces the session repository the step will get with one that was never given an app id. The
  // lambda captures the shared pointer, so repeated lookups return the same instance.
  env.holder->setProvider(UseCaseTestResolver::CoreSessionRepoHolder::RepoProvider::of([withoutApp] { return withoutApp; }));
  // The message names the app id, which shows that the null argument is not what is being refused.
  EXPECT_EQ(illegalArgumentMessageOf([&] { InjectorClass::create<AuthenticateFunc>()->call(nullptr); }),
            "Can not call AuthenticateFunc with null appId");
}

// Counts the calls instead of setting a flag, so that two signals merged into one would be
// noticed.
class CountingListener final : public OnUserChangedListener {
 public:
  void onUserChanged() override { ++calls; }
  int calls = 0;
};

// Raising the signal only queues a task on the main queue; the listener is looked up when that
// task runs. Replacing or removing the listener between raise and run therefore decides who is
// called.
TEST_F(AuthenticationStepsTest, UserChangedSignalCallsTheListenerHeldWhenItsTaskRuns) {
  auto appRepo = env.resolver->getRepository<CoreAppRepo>();
  auto signal = [] { InjectorClass::create<UserChangedUseCase>()->execute(); };

  signal();  // no listener: the task does nothing
  // One task is queued and run even without a listener, so the check for a listener belongs inside
  // the task and not in execute().
  EXPECT_EQ(env.mainQueue.drain(), 1u);

  auto listener = std::make_shared<CountingListener>();
  signal();
  signal();
  appRepo->setOnUserChangedListener(listener);  // set after the raises, before their tasks run
  EXPECT_EQ(listener->calls, 0);
  env.mainQueue.drain();
  // Two raises give two calls; signals waiting in the queue are not merged.
  EXPECT_EQ(listener->calls, 2);

  signal();
  appRepo->setOnUserChangedListener(nullptr);  // removed before the task runs
  env.mainQueue.drain();
  // The third raise was queued while the listener was still set, yet the count stays at 2 because
  // the task found none.
  EXPECT_EQ(listener->calls, 2);
}

}  // namespace authentication_steps_test
