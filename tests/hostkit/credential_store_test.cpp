/*
 * Tests a store that keeps each secret in a file of its own under one folder. The tests write and
 * read through the store, then look at the folder itself for permissions and file count. The later
 * ones put the folder into a wrong state first and check that the store repairs it or raises an
 * error.
 */
#include "hostkit/credential_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hostkit/file_manager.h"
#include "tests/support/file_mode.h"
#include "tests/support/temporary_app_container.h"

namespace tellovant::hostkit {
namespace {

namespace fs = std::filesystem;

class CredentialStoreTest : public ::testing::Test {
 protected:
  test_support::TemporaryAppContainer app;
  CredentialStore store{app.dataPath() / "Credentials"};
};

TEST_F(CredentialStoreTest, EachItemIsAPrivateFileInAPrivateFolder) {
  EXPECT_EQ(store.secret("app_password"), std::nullopt);
  store.setSecret("app_password", "first");
  store.setSecret("app_password", "second");
  // A name with path parts is a valid item name, and it must neither fail nor lead outside the
  // folder.
  store.setSecret("../escape", "other");
  EXPECT_EQ(store.secret("app_password"), "second");
  EXPECT_EQ(store.secret("../escape"), "other");

  EXPECT_EQ(test_support::fileModeOf(store.folder()), 0700u);
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(store.folder())) {
    ++files;
    EXPECT_EQ(test_support::fileModeOf(entry.path()), 0600u);
  }
  EXPECT_EQ(files, 2u);  // nothing escaped the folder, no temporary file stayed
  EXPECT_FALSE(fs::exists(app.dataPath() / "escape"));

  store.remove("app_password");
  // Removing an item that is already gone is not an error.
  store.remove("app_password");
  EXPECT_EQ(store.secret("app_password"), std::nullopt);
  EXPECT_EQ(store.secret("../escape"), "other");
}

TEST_F(CredentialStoreTest, AnExistingFolderIsMadePrivate) {
  fs::create_directories(store.folder());
  // Opens the folder to everyone, so the 0700 below can only come from the write.
  fs::permissions(store.folder(), fs::perms::all);
  store.setSecret("item", "secret");
  EXPECT_EQ(test_support::fileModeOf(store.folder()), 0700u);
}

TEST_F(CredentialStoreTest, FailuresAreRaisedWithoutTheSecret) {
  fs::create_directories(app.dataPath());
  std::ofstream(store.folder()) << "";  // a file where the folder belongs
  try {
    store.setSecret("item", "s3cr3t-value");
    FAIL() << "expected an error";
  } catch (const std::system_error& error) {
    EXPECT_EQ(std::string(error.what()).find("s3cr3t-value"), std::string::npos) << error.what();
  }
  // A broken folder is an error here, unlike a missing item, which gives no value.
  EXPECT_THROW(store.secret("item"), std::system_error);
  EXPECT_THROW(store.setSecret("", "x"), std::invalid_argument);
  EXPECT_THROW(store.secret(std::string(CredentialStore::MAX_ITEM_NAME_LENGTH + 1, 'a')), std::invalid_argument);
}

}  // namespace
}  // namespace tellovant::hostkit
