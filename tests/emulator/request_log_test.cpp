/*
 * Checks that the request log drops its oldest entries to stay within a count and a byte budget,
 * and that a recorded request finds its headers in any letter case. The entries are built by hand
 * and recorded directly, so no server runs.
 */
#include "emulator/src/request_log.h"

#include <gtest/gtest.h>

namespace tellovant::emulator {
namespace {

RecordedRequest requestOf(const std::string& function) {
  RecordedRequest request;
  request.function = function;
  request.headers = {{"Content-Type", "application/x-thrift"}, {"X-Twice", "first"}, {"x-twice", "second"}};
  return request;
}

TEST(RequestLogTest, KeepsTheNewestRequestsUpToItsCapacityAndCountsEveryOne) {
  RequestLog log(2);
  log.record(requestOf("echo"));
  log.record(requestOf("authenticateSdk"));
  log.record(requestOf("echo"));

  ASSERT_EQ(log.size(), 2u);
  // Three requests went into a log of two, so the first echo is gone and authenticateSdk is now
  // the oldest.
  EXPECT_EQ(log.all().front().function, "authenticateSdk");
  EXPECT_EQ(log.of("echo").size(), 1u);
  EXPECT_EQ(log.recorded(), 3u) << "the dropped request counts";
  log.clear();
  EXPECT_EQ(log.size(), 0u);
  log.record(requestOf("echo"));
  EXPECT_EQ(log.recorded(), 4u) << "the cleared requests count";
  EXPECT_THROW(RequestLog(0), std::invalid_argument);
}

TEST(RequestLogTest, KeepsTheNewestRequestsUpToItsBytesAndAlwaysTheLastOne) {
  RequestLog log(100, 10000);
  RecordedRequest request = requestOf("call");
  request.body.assign(3000, 'x');
  for (int i = 0; i < 10; ++i) {
    request.sequenceId = i;
    log.record(request);
  }
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.bytes(), log.size() * request.bytes());
  EXPECT_LE(log.bytes(), 10000u);
  // Dropping stops as soon as the rest fits: one more request of this size would exceed 10000
  // bytes.
  EXPECT_GT(log.bytes() + request.bytes(), 10000u) << "dropped more than needed";
  EXPECT_EQ(log.all().back().sequenceId, 9);

  RecordedRequest large = requestOf("large");
  large.body.assign(20000, 'x');
  // This request alone exceeds the budget. It pushes out all the others but is kept itself.
  log.record(large);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log.bytes(), large.bytes());
  log.clear();
  EXPECT_EQ(log.bytes(), 0u);
}

TEST(RequestLogTest, HeadersAreFoundInAnyLetterCaseFirstOneFirst) {
  const RecordedRequest request = requestOf("echo");
  EXPECT_EQ(request.header("CONTENT-TYPE"), "application/x-thrift");
  EXPECT_EQ(request.header("x-twice"), "first");
  EXPECT_EQ(request.header("Accept"), std::nullopt);
}

}  // namespace
}  // namespace tellovant::emulator
