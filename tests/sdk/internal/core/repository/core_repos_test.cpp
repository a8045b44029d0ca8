/*
 * Checks the two core repositories: one keeps the initialisation state of the scopes, a waiting
 * action and a user listener, the other keeps the data of a session. State moves through start,
 * complete and failed calls, and the waiting action is tied to that state: it is either stored to
 * be taken after the initialisation, or left to the caller when the session is already
 * initialised. Two tests run threads against each other to check that one start wins and that no
 * action is dropped.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "sdk/internal/core/repository/core_app_repo.h"
#include "sdk/internal/core/repository/core_session_repo.h"

namespace core_repos_test {

using tellovant::sdk::internal::core::AppId;
using tellovant::sdk::internal::core::ApplicationInfo;
using tellovant::sdk::internal::core::MediaUploadSettings;
using tellovant::sdk::internal::core::exception::IllegalArgumentException;
using tellovant::sdk::internal::core::repository::CoreAppRepo;
using tellovant::sdk::internal::core::repository::CoreSessionRepo;
using tellovant::sdk::internal::core::repository::RepositoryScope;
using tellovant::sdk::internal::core::repository::ScopeState;
using tellovant::sdk::usermanagement::OnUserChangedListener;

struct CountingListener : OnUserChangedListener {
  void onUserChanged() override { ++calls; }
  int calls = 0;
};

TEST(CoreAppRepoTest, ScopesStartUninitializedAndFollowEveryTransition) {
  CoreAppRepo repo;
  EXPECT_EQ(repo.getScope(), RepositoryScope::APP);
  for (auto scope : RepositoryScope::values())
    EXPECT_EQ(repo.getScopeState(scope), ScopeState::UNINITIALIZED);
  repo.startInitialization(RepositoryScope::SESSION);
  repo.initializationFailed(RepositoryScope::SESSION);
  // Starting again after a failure is the retry path; a failed scope that stayed blocked would not
  // reach INITIALIZING. The other two scopes must not move with it.
  repo.startInitialization(RepositoryScope::SESSION);
  EXPECT_EQ(repo.getScopeState(RepositoryScope::SESSION), ScopeState::INITIALIZING);
  repo.completeInitialization(RepositoryScope::SESSION);
  EXPECT_EQ(repo.getScopeState(RepositoryScope::SESSION), ScopeState::INITIALIZED);
  EXPECT_EQ(repo.getScopeState(RepositoryScope::USER), ScopeState::UNINITIALIZED);
  EXPECT_EQ(repo.getScopeState(RepositoryScope::APP), ScopeState::UNINITIALIZED);
}

TEST(CoreAppRepoTest, OnlyOneOfConcurrentInitialisationsStarts) {
  CoreAppRepo repo;
  std::atomic<int> started{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      // The call returns the state it found, so UNINITIALIZED tells a thread that it made the
      // change itself. Of the eight threads one may see it; the others find the start already
      // made.
      if (repo.tryStartInitialization() == ScopeState::UNINITIALIZED) ++started;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(repo.getScopeState(RepositoryScope::SESSION), ScopeState::INITIALIZING);
  EXPECT_EQ(repo.getScopeState(RepositoryScope::USER), ScopeState::INITIALIZING);
  repo.completeInitialization(RepositoryScope::SESSION);
  // USER is still INITIALIZING here, yet the answer is INITIALIZED: the result follows the SESSION
  // scope.
  EXPECT_EQ(repo.tryStartInitialization(), ScopeState::INITIALIZED);
}

TEST(CoreAppRepoTest, OnlyTheLastActionWaitsAndRunsOnce) {
  CoreAppRepo repo;
  std::vector<int> ran;
  EXPECT_TRUE(repo.setOnInitializeUnlessInitialized([&] { ran.push_back(1); }));
  EXPECT_TRUE(repo.setOnInitializeUnlessInitialized([&] { ran.push_back(2); }));
  repo.completeInitialization(RepositoryScope::SESSION);
  // Taking the action also removes it, so the second take finds nothing and ran stays at the
  // single entry 2; action 1 was replaced when 2 was set.
  if (auto task = repo.takeOnInitializeListener()) task();
  if (auto task = repo.takeOnInitializeListener()) task();
  EXPECT_EQ(ran, std::vector<int>{2});
  // Once initialised the caller runs the action itself.
  EXPECT_FALSE(repo.setOnInitializeUnlessInitialized([&] { ran.push_back(3); }));
  EXPECT_FALSE(repo.getOnInitializeListener());
}

TEST(CoreAppRepoTest, AnActionQueuedAsInitialisationCompletesIsNeverLost) {
  for (int round = 0; round < 50; ++round) {
    CoreAppRepo repo;
    std::atomic<int> runs{0};
    std::thread host([&] {
      auto task = [&] { ++runs; };
      // Two outcomes are possible in a round. If the session is not yet initialised, the task is
      // stored and true returned, and the take after the join runs it; otherwise false is returned
      // and this thread runs it. Both give one run.
      if (!repo.setOnInitializeUnlessInitialized(task)) task();
    });
    repo.completeInitialization(RepositoryScope::SESSION);
    host.join();
    // Taken after the join, so a task stored late by the host thread is still found.
    if (auto task = repo.takeOnInitializeListener()) task();
    ASSERT_EQ(runs, 1) << "round " << round;
  }
}

TEST(CoreAppRepoTest, HooksAreReplacedAndCleared) {
  CoreAppRepo repo;
  auto listener = std::make_shared<CountingListener>();
  repo.setOnUserChangedListener(listener);
  EXPECT_EQ(repo.getOnUserChangedListener(), listener);
  repo.setOnUserChangedListener(nullptr);
  EXPECT_EQ(repo.getOnUserChangedListener(), nullptr);
  repo.setOnInitialize([] {});
  repo.setOnInitialize(nullptr);
  EXPECT_FALSE(repo.getOnInitializeListener());
}

TEST(CoreSessionRepoTest, StartsEmpty) {
  CoreSessionRepo repo;
  EXPECT_EQ(repo.getScope(), RepositoryScope::SESSION);
  EXPECT_EQ(repo.getAppId(), std::nullopt);
  EXPECT_EQ(repo.getSessionId(), std::nullopt);
  EXPECT_EQ(repo.getApplicationInfo(), nullptr);
  EXPECT_EQ(repo.getMediaUploadSettings(), nullptr);
  EXPECT_EQ(repo.getServerTime(), 0);
}

TEST(CoreSessionRepoTest, RequiredFieldsRefuseAbsentValuesAndKeepThePreviousOne) {
  CoreSessionRepo repo;
  repo.setAppId(AppId("app1"));
  repo.setSessionId("s1");
  struct Case {
    std::function<void()> set;
    const char* message;
  };
  const std::vector<Case> cases = {
      {[&] { repo.setAppId(std::nullopt); }, "Missing required parameter: appId"},
      {[&] { repo.setSessionId(std::nullopt); }, "Missing required parameter: sessionId"},
      {[&] { repo.setSessionId(""); }, "Missing required parameter: sessionId"},
  };
  for (const auto& c : cases) {
    try {
      c.set();
      ADD_FAILURE() << "expected " << c.message;
    } catch (const IllegalArgumentException& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  // The refused calls above must leave the stored values as they were, so a value has to be
  // checked before it is assigned.
  EXPECT_EQ(repo.getAppId()->getValue(), "app1");
  EXPECT_EQ(repo.getSessionId(), "s1");
}

TEST(CoreSessionRepoTest, OptionalFieldsAcceptAnything) {
  CoreSessionRepo repo;
  auto info = std::make_shared<ApplicationInfo>("App", std::nullopt, std::nullopt);
  repo.setApplicationInfo(info);
  // Pointers are compared, so the repository must hand back the same object and not a copy.
  EXPECT_EQ(repo.getApplicationInfo(), info);
  repo.setApplicationInfo(nullptr);
  EXPECT_EQ(repo.getApplicationInfo(), nullptr);
  auto settings = std::make_shared<MediaUploadSettings>("https://upload", 5);
  repo.setMediaUploadSettings(settings);
  EXPECT_EQ(repo.getMediaUploadSettings(), settings);
  repo.setServerTime(-5);
  EXPECT_EQ(repo.getServerTime(), -5);
}

}  // namespace core_repos_test
