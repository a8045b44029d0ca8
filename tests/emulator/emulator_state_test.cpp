// What the emulator's state keeps of sign-ins over time: expired sessions are closed a few per
// sign-in rather than looked for among all at each one, and anonymous users who never did anything
// are kept up to a limit.
#include "emulator/src/emulator_state.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/emulator/olvex_test_client.h"

namespace tellovant::emulator {
namespace {

using namespace std::chrono_literals;

constexpr const char* kApp = "app";

// A state with one app and a clock the test moves.
struct World {
  explicit World(std::size_t maxUnusedAnonymousUsers)
      : state([this] { return time; }, std::chrono::seconds(600), maxUnusedAnonymousUsers) {
    AppConfig app;
    app.appId = kApp;
    state.addApp(app);
  }

  // Signs in anonymously, or with the credentials of `user`.
  olvex::THSdkAuthResponse signIn(const olvex::THPrivateUser* user = nullptr) {
    olvex::THSdkAuthRequest request;
    request.__set_appId(kApp);
    if (user != nullptr) {
      request.__set_userId(user->id);
      request.__set_password(user->password);
    }
    return state.authenticate(request);
  }

  std::chrono::system_clock::time_point time{std::chrono::seconds(1700000000)};
  EmulatorState state;
};

TEST(EmulatorStateTest, ExpiredSessionsAreClosedAFewPerSignInUntilNoneIsLeft) {
  World world(EmulatorState::kDefaultMaxUnusedAnonymousUsers);
  std::vector<std::string> expired;
  for (int i = 0; i < 40; ++i) expired.push_back(world.signIn().sessionId);
  const auto kept = [&] {
    return std::count_if(expired.begin(), expired.end(),
                         [&](const std::string& id) { return world.state.findSession(id).has_value(); });
  };
  world.time += 601s;

  world.signIn();
  EXPECT_EQ(kept(), 40 - static_cast<long>(EmulatorState::kExpiredSessionsClosedPerSignIn));
  world.signIn();
  world.signIn();
  EXPECT_EQ(kept(), 0);
  EXPECT_EQ(world.state.openSessions(), 3u);

  // A session made to expire early is closed by the next sign-in, an open one is not.
  const std::string early = world.signIn().sessionId;
  const std::string open = world.signIn().sessionId;
  world.state.expireSession(early);
  world.signIn();
  EXPECT_FALSE(world.state.findSession(early).has_value());
  EXPECT_NO_THROW(world.state.requireSession(open));
}

TEST(EmulatorStateTest, UnusedAnonymousUsersBeyondTheLimitAreForgottenOldestFirst) {
  World world(3);
  const auto first = world.signIn();
  const auto called = world.signIn();
  const auto signedInAgain = world.signIn();
  world.state.requireSession(called.sessionId);  // a call with the session

  const auto fourth = world.signIn();
  EXPECT_FALSE(world.state.findUser(first.user.id).has_value());
  EXPECT_FALSE(world.state.findSession(first.sessionId).has_value());
  world.signIn();
  EXPECT_TRUE(world.state.findUser(called.user.id).has_value());

  world.signIn(&signedInAgain.user);
  world.signIn();
  EXPECT_TRUE(world.state.findUser(signedInAgain.user.id).has_value());
  EXPECT_TRUE(world.state.findUser(fourth.user.id).has_value());
  world.signIn();
  EXPECT_FALSE(world.state.findUser(fourth.user.id).has_value());

  // A forgotten user's credentials sign in no more; a used one's still do.
  const olvex::THError error = testing::errorOf([&] { world.signIn(&first.user); });
  EXPECT_EQ(error.errorCode, olvex::THErrorCode::InvalidUserOrPassword);
  EXPECT_EQ(world.signIn(&called.user).user.id, called.user.id);
}

}  // namespace
}  // namespace tellovant::emulator
