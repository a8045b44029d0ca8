/*
 * Checks how a result header becomes a map of URLs, and how an upload is polled until it is ready,
 * fails or runs out of attempts. Each polling test starts an emulator holding one four-byte upload
 * and asks for it by URL, after telling the emulator how many not-ready answers to give first.
 * Waits go to a fake sleeper, so the schedule is compared as a list of durations.
 */
#include "ios-library/Internal/ComponentProviders/Components/tus_ready_checker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <variant>

#include "tests/support/fake_sleeper.h"
#include "tests/support/started_emulator.h"

namespace tellovant::ios {
namespace {

using namespace std::chrono_literals;
using Outcome = std::variant<TUSReadyChecker::UrlMap, hostkit::Error>;

TEST(TUSReadyCheckerTest, ResultMapSplitsPairsAtTheirFirstEqualsSign) {
  struct Case {
    std::optional<std::string> header;
    TUSReadyChecker::UrlMap urls;
  };
  // A piece without an equals sign, like mp4, is dropped, and a repeated key keeps its last URL.
  // An empty header and a missing one both give an empty map.
  const Case cases[] = {
      {"jpg=http://m/a.jpg|gif=http://m/a.gif", {{"jpg", "http://m/a.jpg"}, {"gif", "http://m/a.gif"}}},
      {"mp4|jpg=http://m/a.jpg", {{"jpg", "http://m/a.jpg"}}},
      // A signed URL keeps its query.
      {"jpg=https://m/a.jpg?sig=ab==&exp=1", {{"jpg", "https://m/a.jpg?sig=ab==&exp=1"}}},
      {"jpg=http://m/1|jpg=http://m/2", {{"jpg", "http://m/2"}}},
      {"", {}},
      {std::nullopt, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TUSReadyChecker::createResultURLMap(c.header), c.urls) << c.header.value_or("no header");
  }
}

class TUSReadyCheckerPollTest : public ::testing::Test {
 protected:
  TUSReadyCheckerPollTest() {
    const std::vector<uint8_t> image = {0xff, 0xd8, 0xff, 'x'};
    id = server.uploads().create(image.size(),
                                 {{"app", "emulator-app"}, {"owner", test_support::signInNewUser(server.state())}});
    // The size declared above equals the bytes appended from offset 0, so no byte of the upload is
    // outstanding when polling starts.
    auto append = server.uploads().beginAppend(id, 0);
    append.write(reinterpret_cast<const char*>(image.data()), image.size());
  }

  Outcome check(const std::string& url, int32_t attempts = 5) {
    // Both callbacks share the promise, which therefore lives until the last of them is gone. It
    // takes one value, so a second callback would throw instead of passing unnoticed.
    auto outcome = std::make_shared<std::promise<Outcome>>();
    TUSReadyChecker::initWithURL(url, attempts)
        ->checkWithCompletion([outcome](const TUSReadyChecker::UrlMap& urls) { outcome->set_value(urls); },
                              [outcome](const hostkit::Error& error) { outcome->set_value(error); });
    auto answer = outcome->get_future();
    EXPECT_EQ(answer.wait_for(30s), std::future_status::ready);
    return answer.get();
  }

  static const hostkit::Error& errorOf(const Outcome& outcome) { return std::get<hostkit::Error>(outcome); }

  test_support::ScopedFakeSleeper sleeper;
  test_support::StartedEmulator server;
  std::string id;
};

TEST_F(TUSReadyCheckerPollTest, WaitsOneSecondThenFiveBetweenNotReadyAnswersUntilReady) {
  // Four not-ready answers use up attempts one to four and the fifth succeeds. The first request
  // already has a one-second wait before it, hence five waits for five checks.
  server.uploads().setNotReadyAnswers(4);
  const auto outcome = check(server.baseUrl() + "/files/" + id);
  ASSERT_TRUE(std::holds_alternative<TUSReadyChecker::UrlMap>(outcome)) << errorOf(outcome).description;
  EXPECT_EQ(std::get<TUSReadyChecker::UrlMap>(outcome),
            (TUSReadyChecker::UrlMap{{"jpg", server.baseUrl() + "/media/" + id + ".jpg"}}));
  EXPECT_EQ(sleeper->durations(), (std::vector<std::chrono::milliseconds>{1s, 5s, 5s, 5s, 5s}));
  EXPECT_EQ(server.uploads().find(id)->readinessChecks, 5);
}

TEST_F(TUSReadyCheckerPollTest, GivesUpAfterTheLastAttemptWithoutAFurtherWait) {
  // More refusals than the five attempts allow; a sixth duration would mean a wait that no request
  // follows.
  server.uploads().setNotReadyAnswers(100);
  const auto outcome = check(server.baseUrl() + "/files/" + id);
  ASSERT_TRUE(std::holds_alternative<hostkit::Error>(outcome));
  EXPECT_EQ(errorOf(outcome), (hostkit::Error{"TUSReadyChecker", 0, "ResourceNotReady"}));
  EXPECT_EQ(sleeper->durations(), (std::vector<std::chrono::milliseconds>{1s, 5s, 5s, 5s, 5s}));
  EXPECT_EQ(server.uploads().find(id)->readinessChecks, 5);
}

TEST_F(TUSReadyCheckerPollTest, EndsAtOnceOnAnyOtherAnswerOrATransportError) {
  // The error is the same as after giving up, so the single one-second wait is what proves that no
  // retry took place.
  const auto unknown = check(server.baseUrl() + "/files/0123");
  EXPECT_EQ(errorOf(unknown), (hostkit::Error{"TUSReadyChecker", 0, "ResourceNotReady"}));
  EXPECT_EQ(sleeper->durations(), std::vector<std::chrono::milliseconds>{1s});

  emulator::EmulatorServer stopped;
  stopped.start();
  // The address is taken while the server runs; after the stop nothing answers there.
  const std::string deadUrl = stopped.baseUrl() + "/files/" + id;
  stopped.stop();
  const auto unreachable = check(deadUrl);
  EXPECT_EQ(errorOf(unreachable).domain, "HttpClient");
  EXPECT_FALSE(errorOf(unreachable).description.empty());

  EXPECT_EQ(errorOf(check("file:///etc/passwd")).domain, "HttpClient");
}

}  // namespace
}  // namespace tellovant::ios
