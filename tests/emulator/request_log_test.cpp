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

TEST(RequestLogTest, KeepsTheNewestRequestsUpToItsCapacity) {
  RequestLog log(2);
  log.record(requestOf("echo"));
  log.record(requestOf("authenticateSdk"));
  log.record(requestOf("echo"));

  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log.all().front().function, "authenticateSdk");
  EXPECT_EQ(log.of("echo").size(), 1u);
  log.clear();
  EXPECT_EQ(log.size(), 0u);
  EXPECT_THROW(RequestLog(0), std::invalid_argument);
}

TEST(RequestLogTest, HeadersAreFoundInAnyLetterCaseFirstOneFirst) {
  const RecordedRequest request = requestOf("echo");
  EXPECT_EQ(request.header("CONTENT-TYPE"), "application/x-thrift");
  EXPECT_EQ(request.header("x-twice"), "first");
  EXPECT_EQ(request.header("Accept"), std::nullopt);
}

}  // namespace
}  // namespace tellovant::emulator
