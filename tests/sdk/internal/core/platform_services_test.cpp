// The absent-value answers the core relies on, checked on the in-memory services that other tests use.
#include <gtest/gtest.h>

#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/meta_data_key.h"
#include "tests/support/fake_local_storage.h"
#include "tests/support/fake_meta_data_reader.h"

namespace tellovant::sdk::internal::core {
namespace {

using test_support::FakeLocalStorage;
using test_support::FakeMetaDataReader;

TEST(LocalStorageTest, KeysNeverWrittenAnswerAbsentValues) {
  FakeLocalStorage storage;
  EXPECT_FALSE(storage.contains(LocalStorageKey::USER_ID));
  EXPECT_EQ(storage.getString(LocalStorageKey::USER_ID), std::nullopt);
  // Numeric getters answer 0 for a missing key, so a 0 alone does not tell an absent value from a
  // stored zero, while getString has nullopt for that.
  EXPECT_EQ(storage.getLong(LocalStorageKey::APPLICATION_DID_BECOME_ACTIVE_EVENT_TIMESTAMP), 0);
  EXPECT_EQ(storage.getInteger(LocalStorageKey::OLVEX_CONFIGURATION), 0);
}

TEST(LocalStorageTest, ResetRemovesEveryKey) {
  FakeLocalStorage storage;
  storage.putString(LocalStorageKey::USER_ID, "u1");
  storage.putString(LocalStorageKey::APP_ID, "app");
  // 1700000000000 is above 2147483647, the largest 32-bit signed value, so reading it back below
  // also shows that the long is not narrowed on the way.
  storage.putLong(LocalStorageKey::FIRST_APP_OPEN, 1700000000000);
  storage.putInteger(LocalStorageKey::OLVEX_CONFIGURATION, 1);
  EXPECT_EQ(storage.getString(LocalStorageKey::USER_ID), "u1");
  EXPECT_EQ(storage.getLong(LocalStorageKey::FIRST_APP_OPEN), 1700000000000);
  EXPECT_EQ(storage.getInteger(LocalStorageKey::OLVEX_CONFIGURATION), 1);
  // Removed on its own first, so APP_ID is gone before the reset and the loop below checks the
  // three keys that were still stored.
  storage.remove(LocalStorageKey::APP_ID);
  EXPECT_FALSE(storage.contains(LocalStorageKey::APP_ID));
  storage.reset();
  for (auto key : {LocalStorageKey::USER_ID, LocalStorageKey::FIRST_APP_OPEN, LocalStorageKey::OLVEX_CONFIGURATION}) {
    EXPECT_FALSE(storage.contains(key)) << key;
  }
}

TEST(MetaDataReaderTest, MissingSettingsAnswerTheDefault) {
  FakeMetaDataReader reader;
  EXPECT_TRUE(reader.getBoolean(MetaDataKey::AUTO_REGISTER_FOR_PUSH, true));
  // The caller's default comes back unchanged for a missing number, whereas getString takes no
  // default and answers nullopt.
  EXPECT_EQ(reader.getInt(MetaDataKey::APP_ID, 5), 5);
  EXPECT_EQ(reader.getString(MetaDataKey::APP_ID), std::nullopt);
  // A stored false must win over the default of true; a reader that took false for missing would
  // answer true here.
  reader.setBoolean(MetaDataKey::AUTO_REGISTER_FOR_PUSH, false);
  EXPECT_FALSE(reader.getBoolean(MetaDataKey::AUTO_REGISTER_FOR_PUSH, true));
}

}  // namespace
}  // namespace tellovant::sdk::internal::core
