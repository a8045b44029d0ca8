/*
 * Checks the local storage component through its own calls and, independently, through fresh
 * readers of the two stores beneath it, all inside a temporary app container. Ordinary values go
 * to the user defaults under the prefix "tellovant.Tellovant_", the password goes to the protected
 * credential store alone, and the user and app ids go to both. Later tests cover moving a plain
 * password into the protected store and the errors raised when a store's folder is unusable.
 */
#include "ios-library/Internal/ComponentProviders/Components/tellovant_local_storage_component.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hostkit/file_manager.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/local_storage_key.h"
#include "tests/support/file_mode.h"
#include "tests/support/log_recording_environment.h"
#include "tests/support/temporary_app_container.h"

namespace tellovant::ios {
namespace {

namespace fs = std::filesystem;
using hostkit::PropertyValue;
using hostkit::UserDefaults;
using sdk::internal::core::LocalStorageKey;
using sdk::internal::core::exception::IllegalArgumentException;
using sdk::internal::core::exception::IOException;

// The pointer exists so that the registration runs during static initialisation, before the tests
// start. GoogleTest takes ownership of the environment and deletes it.
const auto* const logEnvironment = ::testing::AddGlobalTestEnvironment(new test_support::LogRecordingEnvironment);

// The full key, prefix included, as both stores see it. Calls on the component pass the unprefixed
// key instead.
constexpr std::string_view PASSWORD_KEY = "tellovant.Tellovant_user_password";
// A distinctive text, so that searching the preferences file, the error message and the log lines
// for it shows whether the password leaked there.
constexpr std::string_view SECRET = "pa55-w0rd-secret";

class TellovantLocalStorageComponentTest : public ::testing::Test {
 protected:
  // What the store holds on disk, read by a fresh store object.
  std::optional<PropertyValue> onDisk(std::string_view key) const {
    return UserDefaults(app.container()->preferencesFile()).objectForKey(key);
  }
  // Opens its own credential store on the container's folder, so the result does not depend on
  // anything the component holds in memory.
  std::optional<std::string> protectedItem() const {
    return hostkit::CredentialStore(app.container()->credentialsDirectory()).secret(PASSWORD_KEY);
  }

  // Declared before the storage, because the component is built on the standard stores, which must
  // already point into this container. Reverse destruction also keeps the container until the
  // component is gone.
  test_support::TemporaryAppContainer app;
  TellovantLocalStorageComponent storage;
};

TEST_F(TellovantLocalStorageComponentTest, AStoredZeroIsThereAndANeverWrittenKeyIsNot) {
  EXPECT_FALSE(storage.contains("first_app_open"));
  EXPECT_EQ(storage.getString("user_id"), std::nullopt);
  // An absent number reads as 0, just like a stored zero, so only contains() can tell the two
  // apart.
  EXPECT_EQ(storage.getLong("first_app_open"), 0);
  EXPECT_EQ(storage.getInteger("olvex_configuration"), 0);

  storage.putLong("first_app_open", 0);
  storage.putInteger("olvex_configuration", 0);
  storage.putString("user_id", "");
  EXPECT_TRUE(storage.contains("first_app_open"));
  EXPECT_TRUE(storage.contains("olvex_configuration"));
  EXPECT_EQ(storage.getString("user_id"), "");
}

TEST_F(TellovantLocalStorageComponentTest, ValuesAreOnDiskUnderThePrefixedKeyWhenTheCallReturns) {
  // 2^40 + 7 = 1099511627783 does not fit in 32 bits, so a store that narrowed the value would be
  // caught. Its low 32 bits are 7, which is what the integer getter returns below.
  const int64_t wide = (int64_t{1} << 40) + 7;
  storage.putString("user_id", "u-1");
  storage.putLong("application_did_become_active_event_timestamp", wide);
  storage.putInteger("olvex_configuration", -2);
  EXPECT_EQ(onDisk("tellovant.Tellovant_user_id"), PropertyValue(std::string("u-1")));
  EXPECT_EQ(onDisk("tellovant.Tellovant_application_did_become_active_event_timestamp"), PropertyValue(wide));
  // Integers are stored as 64-bit values too, and the sign survives the widening.
  EXPECT_EQ(onDisk("tellovant.Tellovant_olvex_configuration"), PropertyValue(int64_t{-2}));

  // A second component with its own defaults object on the same file can see the values only if
  // they were really written.
  TellovantLocalStorageComponent reopened(std::make_shared<UserDefaults>(app.container()->preferencesFile()),
                                          hostkit::CredentialStore::standard());
  EXPECT_EQ(reopened.getLong("application_did_become_active_event_timestamp"), wide);
  EXPECT_EQ(reopened.getInteger("application_did_become_active_event_timestamp"), 7);  // the low 32 bits
  EXPECT_EQ(reopened.getInteger("olvex_configuration"), -2);

  storage.remove("user_id");
  EXPECT_FALSE(storage.contains("user_id"));
  EXPECT_EQ(onDisk("tellovant.Tellovant_user_id"), std::nullopt);
}

TEST_F(TellovantLocalStorageComponentTest, ResetRemovesEveryPrefixedKeyAndThePasswordButNotTheHostsKeys) {
  auto defaults = UserDefaults::standardUserDefaults();
  // These keys mark the edges of what reset matches: "tellovant.Tellovant" is enough without the
  // underscore, while sharing just "tellovant." is not.
  defaults->setObjectForKey("tellovant.TellovantLegacy", std::string("old"));  // no underscore, still ours
  defaults->setObjectForKey("host.theme", std::string("dark"));
  defaults->setObjectForKey("tellovant.sdk.hostsOwn", int64_t{3});
  storage.putString("user_id", "u-1");
  storage.putString(LocalStorageKey::PASSWORD, SECRET);

  storage.reset();
  // Comparing the whole dictionary shows both that the host's entries are intact and that nothing
  // else remains.
  EXPECT_EQ(UserDefaults(app.container()->preferencesFile()).dictionaryRepresentation(),
            (std::map<std::string, PropertyValue, std::less<>>{{"host.theme", std::string("dark")},
                                                                {"tellovant.sdk.hostsOwn", int64_t{3}}}));
  EXPECT_EQ(protectedItem(), std::nullopt);
  EXPECT_FALSE(storage.contains(LocalStorageKey::PASSWORD));
}

TEST_F(TellovantLocalStorageComponentTest, ThePasswordLivesOnlyInAPrivateProtectedItem) {
  storage.putString(LocalStorageKey::PASSWORD, SECRET);
  EXPECT_TRUE(storage.contains(LocalStorageKey::PASSWORD));
  EXPECT_EQ(storage.getString(LocalStorageKey::PASSWORD), SECRET);
  EXPECT_EQ(protectedItem(), SECRET);
  EXPECT_EQ(onDisk(PASSWORD_KEY), std::nullopt);
  const auto preferences = hostkit::FileManager::readIfExists(app.container()->preferencesFile()).value_or("");
  // Looks through the raw file as well, which would reveal the password under some other key. A
  // preferences file that does not exist counts as empty text.
  EXPECT_EQ(preferences.find(SECRET), std::string::npos);
  // Only the owner may enter the folder (0700) or read and write the items in it (0600).
  EXPECT_EQ(test_support::fileModeOf(app.container()->credentialsDirectory()), 0700u);
  for (const auto& entry : fs::directory_iterator(app.container()->credentialsDirectory())) {
    EXPECT_EQ(test_support::fileModeOf(entry.path()), 0600u);
  }

  storage.remove(LocalStorageKey::PASSWORD);
  EXPECT_FALSE(storage.contains(LocalStorageKey::PASSWORD));
  EXPECT_EQ(storage.getString(LocalStorageKey::PASSWORD), std::nullopt);
}

TEST_F(TellovantLocalStorageComponentTest, UserIdAndAppIdAreAlsoProtectedAndOutliveTheLossOfTheDefaults) {
  hostkit::CredentialStore credentials(app.container()->credentialsDirectory());
  storage.putString(LocalStorageKey::USER_ID, "u-1");
  storage.putString(LocalStorageKey::APP_ID, "app-1");
  EXPECT_EQ(onDisk("tellovant.Tellovant_user_id"), PropertyValue(std::string("u-1")));
  EXPECT_EQ(credentials.secret("tellovant.Tellovant_user_id"), "u-1");
  EXPECT_EQ(credentials.secret("tellovant.Tellovant_app_id"), "app-1");

  // The user-defaults file is gone: the protected copies answer.
  TellovantLocalStorageComponent lost(std::make_shared<UserDefaults>(app.dataPath() / "other.plist"),
                                      hostkit::CredentialStore::standard());
  EXPECT_TRUE(lost.contains(LocalStorageKey::USER_ID));
  EXPECT_EQ(lost.getString(LocalStorageKey::USER_ID), "u-1");
  EXPECT_EQ(lost.getString(LocalStorageKey::APP_ID), "app-1");
  EXPECT_FALSE(lost.contains("first_app_open"));

  // Removal has to delete the protected copy as well, or the component with the empty defaults
  // would still find the id. The reset below must do the same for the app id.
  storage.remove(LocalStorageKey::USER_ID);
  EXPECT_FALSE(lost.contains(LocalStorageKey::USER_ID));
  storage.reset();
  EXPECT_EQ(lost.getString(LocalStorageKey::APP_ID), std::nullopt);
}

TEST_F(TellovantLocalStorageComponentTest, APlainPasswordOfAnEarlierVersionMovesToTheProtectedStoreWhenRead) {
  auto defaults = UserDefaults::standardUserDefaults();
  defaults->setObjectForKey(PASSWORD_KEY, std::string(SECRET));
  // Puts the plain password on disk first, so that its absence there later proves a deletion and
  // not a write that never happened.
  defaults->flush();
  EXPECT_TRUE(storage.contains(LocalStorageKey::PASSWORD));

  // This first read returns the password and moves it. The second read at the end is answered
  // after the plain copy has gone.
  EXPECT_EQ(storage.getString(LocalStorageKey::PASSWORD), SECRET);
  EXPECT_EQ(onDisk(PASSWORD_KEY), std::nullopt);
  EXPECT_EQ(protectedItem(), SECRET);
  EXPECT_EQ(storage.getString(LocalStorageKey::PASSWORD), SECRET);
}

TEST_F(TellovantLocalStorageComponentTest, AFailingProtectedStoreIsRaisedAndNeverFallsBackToTheDefaults) {
  // The protected store's folder is a dangling link: nothing can be read from it or written to it.
  fs::create_directories(app.container()->libraryDirectory());
  fs::create_symlink(app.dataPath() / "gone", app.container()->credentialsDirectory());
  test_support::recordingLogPrinter()->clear();

  // Caught by hand because the message is examined too: it must not contain the password.
  try {
    storage.putString(LocalStorageKey::PASSWORD, SECRET);
    FAIL() << "expected an IOException";
  } catch (const IOException& error) {
    EXPECT_EQ(std::string(error.what()).find(SECRET), std::string::npos) << error.what();
  }
  EXPECT_FALSE(storage.contains(LocalStorageKey::PASSWORD));
  EXPECT_EQ(onDisk(PASSWORD_KEY), std::nullopt);

  // A plain password that cannot move yet is still served and stays where it is.
  auto defaults = UserDefaults::standardUserDefaults();
  defaults->setObjectForKey(PASSWORD_KEY, std::string(SECRET));
  defaults->flush();
  // The failed move is logged, not raised, and the plain copy is kept, since deleting it would
  // lose the only one.
  EXPECT_EQ(storage.getString(LocalStorageKey::PASSWORD), SECRET);
  EXPECT_EQ(onDisk(PASSWORD_KEY), PropertyValue(std::string(SECRET)));

  const auto lines = test_support::recordingLogPrinter()->lines();
  ASSERT_FALSE(lines.empty());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the cause at the end open.
  EXPECT_EQ(lines.back().rfind("[ERROR] Tellovant_[iOS - TellovantLocalStorageComponent]: [readPassword] - Could not "
                               "move the stored password to the protected store: ", 0), 0u) << lines.back();
  for (const auto& line : lines) EXPECT_EQ(line.find(SECRET), std::string::npos) << line;

  // A store that cannot be read is an error too, not an absent password.
  fs::remove(app.container()->credentialsDirectory());
  // The link itself was removed first, because opening a file through it would create the link's
  // target instead. The plain password is still in the defaults, yet the read must throw and not
  // fall back to it.
  std::ofstream(app.container()->credentialsDirectory()) << "";
  EXPECT_THROW(storage.getString(LocalStorageKey::PASSWORD), IOException);
}

TEST_F(TellovantLocalStorageComponentTest, WritesTheStoreCannotKeepAreRaised) {
  // These bytes are not valid UTF-8. The value is refused as a bad argument, and no entry is left
  // behind.
  EXPECT_THROW(storage.putString("user_id", "\xff\xfe"), IllegalArgumentException);
  EXPECT_FALSE(storage.contains("user_id"));

  // With a file in the folder's place the preferences cannot be written, even for a user whom
  // permission bits would not stop.
  fs::remove_all(app.container()->preferencesFile().parent_path());
  std::ofstream(app.container()->preferencesFile().parent_path()) << "";  // a file where the folder belongs
  EXPECT_THROW(storage.putLong("first_app_open", 1), IOException);
  EXPECT_THROW(storage.reset(), IOException);
}

}  // namespace
}  // namespace tellovant::ios
