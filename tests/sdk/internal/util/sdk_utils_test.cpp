/*
 * Checks the static SDK helpers against fakes of the runtime properties, the local storage and the
 * metadata reader. The first-open query is the one with a side effect: it stores a time on the
 * first call, and later calls answer false because they find it. The answer therefore belongs to
 * the storage object, which is why each test creates its own.
 */
#include "sdk/internal/util/sdk_utils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/meta_data_key.h"
#include "tests/support/fake_local_storage.h"
#include "tests/support/fake_meta_data_reader.h"
#include "tests/support/fake_super_properties.h"

namespace tellovant::sdk::internal::util {
namespace {

using core::LocalStorageKey;
using core::MetaDataKey;
using test_support::FakeLocalStorage;
using test_support::FakeMetaDataReader;
using test_support::FakeSuperProperties;

TEST(SdkUtilsTest, IsUnityComparesTheRuntimeIgnoringCase) {
  auto properties = std::make_shared<FakeSuperProperties>();
  struct Case {
    std::optional<std::string> runtime;
    bool unity;
  };
  // Only letter case is forgiven: "UNITY " with a trailing space is not trimmed and does not
  // match, and an absent runtime gives false instead of raising.
  const Case cases[] = {{"UNITY", true}, {"unity", true}, {"UnItY", true}, {"NATIVE", false},
                        {"UNITY ", false}, {"", false}, {std::nullopt, false}};
  for (const auto& c : cases) {
    properties->sdkRuntime = c.runtime;
    EXPECT_EQ(SdkUtils::isUnity(properties), c.unity) << c.runtime.value_or("<none>");
  }
}

TEST(SdkUtilsTest, FirstAppOpenIsTrueOnceUntilTheStorageIsReset) {
  auto storage = std::make_shared<FakeLocalStorage>();
  // Taken before the first query so that it is a lower bound for the stored time. Both can fall in
  // the same millisecond, hence the comparison that allows equality.
  const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  EXPECT_TRUE(SdkUtils::isFirstAppOpen(storage));
  EXPECT_GE(storage->getLong(LocalStorageKey::FIRST_APP_OPEN), before);
  EXPECT_FALSE(SdkUtils::isFirstAppOpen(storage));
  storage->reset();
  EXPECT_TRUE(SdkUtils::isFirstAppOpen(storage));
}

TEST(SdkUtilsTest, OnlyOneOfSimultaneousFirstQueriesAnswersTrue) {
  auto storage = std::make_shared<FakeLocalStorage>();
  std::atomic<int> trues{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    // Looking for the stored time and writing it must act as one step. Otherwise two threads could
    // both find nothing and both answer true.
    threads.emplace_back([&] {
      if (SdkUtils::isFirstAppOpen(storage)) ++trues;
    });
  }
  // The threads capture the locals by reference, so they must end before the count is read and the
  // locals go away.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(trues.load(), 1);
}

TEST(SdkUtilsTest, AutoRegisterForPushDefaultsToTrue) {
  auto reader = std::make_shared<FakeMetaDataReader>();
  // The reader has no entry yet, so this is the default; an explicit false is needed to turn
  // registration off.
  EXPECT_TRUE(SdkUtils::isAutoRegisterForPushEnabled(reader));
  reader->setBoolean(MetaDataKey::AUTO_REGISTER_FOR_PUSH, false);
  EXPECT_FALSE(SdkUtils::isAutoRegisterForPushEnabled(reader));
}

TEST(SdkUtilsTest, AbsentServicesRaiseNullPointer) {
  using core::exception::NullPointerException;
  // An absent service is an error of the caller and is raised, not read as "not Unity" or as a
  // default value.
  EXPECT_THROW(SdkUtils::isUnity(nullptr), NullPointerException);
  EXPECT_THROW(SdkUtils::isFirstAppOpen(nullptr), NullPointerException);
  EXPECT_THROW(SdkUtils::isAutoRegisterForPushEnabled(nullptr), NullPointerException);
}

}  // namespace
}  // namespace tellovant::sdk::internal::util
