// Eight threads calling through one communication layer at once, as the use-case threads of an app do:
// the client factory, its connection pool, the session holder and the loggers are shared by all of
// them, while every call must still get its own reply. `./do tsan` runs it under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/error_code.h"
#include "tests/integration/pipeline_fixture.h"

namespace tellovant::integration {
namespace {

class ConcurrentCallsTest : public PipelineFixture {};

TEST_F(ConcurrentCallsTest, EightThreadsCallingAtOnceEachGetTheirOwnReplies) {
  ASSERT_NE(authenticate(), nullptr);
  constexpr int kThreads = 8;
  constexpr int kRounds = 6;
  std::vector<std::string> users;
  for (int t = 0; t < kThreads; ++t) {
    users.push_back(server.state().createUser(emulator::EmulatorServer::kDefaultAppId).userId);
    olvex::THPrivateUser update;
    update.__set_displayName("Player " + std::to_string(t));
    server.state().updateUserById(users.back(), update);
  }

  std::mutex lock;
  std::vector<std::string> problems;
  const auto report = [&](std::string problem) {
    std::lock_guard guard(lock);
    problems.push_back(std::move(problem));
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string name = "Player " + std::to_string(t);
      for (int round = 0; round < kRounds; ++round) {
        // A success and a server refusal in turn, so replies and failures cross on the shared pieces.
        const auto found = run(layer->getPublicUserById(users[size_t(t)]));
        if (found.error || found.items.size() != 1 || found.items.front()->getDisplayName() != name) {
          report(name + " got " + (found.error ? core::exception::toStringOf(found.error) : "another reply"));
        }
        const auto unknown = run(layer->getPublicUserById(std::string("999999999")));
        if (unknown.code() != sdk::ErrorCode::ILLEGAL_ARGUMENT || !unknown.items.empty()) {
          report(name + ": an unknown user gave code " + std::to_string(unknown.code()));
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();

  EXPECT_TRUE(problems.empty()) << problems.size() << " wrong outcomes, the first: " << problems.front();
  // Every call reached the server (one that timed out, more than once).
  EXPECT_GE(requestsOf("getPublicUser"), size_t(2 * kThreads * kRounds));
}

}  // namespace
}  // namespace tellovant::integration
