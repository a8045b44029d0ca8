/*
 * Checks the SDK's exception type: its numeric codes, equality and hash, its stack trace, and the
 * handle that shares ownership of an exception object. The trace tests build the expected frames
 * from __LINE__ and from the class names googletest derives from the test names. Renaming such a
 * test, or changing the spacing of its lines, therefore changes the expected text. The helper in
 * the functional namespace exists so that an error can be made in a place that printed traces
 * leave out.
 */
#include "sdk/tellovant_exception.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sdk/error_code.h"
#include "sdk/tellovant_initialization_exception.h"

namespace tellovant::sdk::internal::functional {
// A frame raised inside the stream library, which traces hide.
TellovantException raiseInsideStreams() { return TellovantException(ErrorCode::UNKNOWN, "inner"); }
}  // namespace tellovant::sdk::internal::functional

namespace tellovant::sdk {
namespace {

TEST(ErrorCodeTest, CodesHaveTheirValues) {
  // Numbers are written out so that a renumbered or swapped constant shows up. The table has gaps,
  // for example at 210 and 802, so the values can't be checked by counting up.
  const std::pair<int32_t, int32_t> table[] = {
      {ErrorCode::UNKNOWN, 0}, {ErrorCode::GENERIC_COMMUNICATION_ERROR, 1}, {ErrorCode::UNCAUGHT_EXCEPTION, 42},
      {ErrorCode::ACTION_DENIED, 201}, {ErrorCode::SDK_NOT_INITIALIZED, 202},
      {ErrorCode::SDK_INITIALIZATION_FAILED, 203}, {ErrorCode::ILLEGAL_ARGUMENT, 204},
      {ErrorCode::ILLEGAL_STATE, 205}, {ErrorCode::NULL_POINTER, 206}, {ErrorCode::NOT_FOUND, 207},
      {ErrorCode::USER_IS_BANNED, 208}, {ErrorCode::PLATFORM_DISABLED, 209},
      {ErrorCode::USERID_TOKEN_MISMATCH, 211}, {ErrorCode::INVITE_CANCELLED, 100},
      {ErrorCode::USER_CONFLICT, 101}, {ErrorCode::NO_REFERRER_MATCH, 102}, {ErrorCode::OOM, 103},
      {ErrorCode::CONNECTION_TIMEOUT, 701}, {ErrorCode::NO_INTERNET, 702}, {ErrorCode::TRANSPORT_CLOSED, 703},
      {ErrorCode::MEDIAUPLOAD_FAILED, 800}, {ErrorCode::MEDIAUPLOAD_RESOURCE_NOT_READY, 801},
      {ErrorCode::MEDIAUPLOAD_FILE_SIZE_OVER_LIMIT, 803},
  };
  for (const auto& [code, value] : table) EXPECT_EQ(code, value);
}

TEST(TellovantExceptionTest, EqualityIsExactTypeAndCode) {
  TellovantException a(205, "one");
  // Message and cause differ from the first error on purpose: equality and hash use neither, and
  // the hash is the code itself.
  TellovantException b(205, "two", std::make_exception_ptr(std::runtime_error("cause")));
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.hashCode(), 205u);
  EXPECT_EQ(b.hashCode(), 205u);
  EXPECT_FALSE(a == TellovantException(204, "one"));
  TellovantInitializationException init(std::string("x"));
  TellovantException plain203(203, "x");
  // Both sides carry code 203, so only the type tells them apart. Checking both directions keeps
  // the comparison symmetric.
  EXPECT_FALSE(init == plain203);
  EXPECT_FALSE(plain203 == init);
}

TEST(TellovantExceptionTest, InitializationErrorsCarryCode203) {
  TellovantInitializationException fromMessage(std::string("Tellovant initialization has already started."));
  EXPECT_EQ(fromMessage.getErrorCode(), 203);
  EXPECT_EQ(fromMessage.message(), "Tellovant initialization has already started.");
  EXPECT_EQ(fromMessage.cause(), nullptr);

  auto cause = std::make_exception_ptr(std::runtime_error("down"));
  TellovantInitializationException fromCause(cause);
  EXPECT_EQ(fromCause.getErrorCode(), 203);
  // A cause given alone brings a fixed message; the cause's own text, "down", is not taken over.
  EXPECT_EQ(fromCause.message(), "Error initialising Tellovant SDK");
  EXPECT_EQ(fromCause.cause(), cause);
}

TEST(TellovantExceptionTest, StackTraceHidesStreamFramesAndHasNoHeader) {
  std::ostringstream hidden;
  internal::functional::raiseInsideStreams().printStackTrace(hidden);
  EXPECT_EQ(hidden.str(), "");

  std::ostringstream shown;
  // The expected frame is computed as __LINE__ - 1 in the next statement, so nothing may come
  // between the two.
  TellovantException(1, "message").printStackTrace(shown);
  const int line = __LINE__ - 1;
  const std::string trace = shown.str();
  // Only the frame where the error was made: no line with the type and message.
  EXPECT_EQ(trace,
            "tellovant.sdk.{anonymous}.TellovantExceptionTest_StackTraceHidesStreamFramesAndHasNoHeader_Test."
            "TestBody(tellovant_exception_test.cpp:" + std::to_string(line) + ")\n");
  EXPECT_EQ(trace.back(), '\n');
}

// Each place gives its own frame however often errors are made there, and from any thread.
TEST(TellovantExceptionTest, ErrorsMadeAtOnePlaceShareItsFrame) {
  // This lambda's place is taken as __LINE__ - 1 just below, and the direct construction further
  // down must stay exactly five lines under the lambda. Even a comment added between them breaks
  // the last check.
  const auto make = [](int32_t code) { return TellovantException(code, std::nullopt); };
  const int line = __LINE__ - 1;
  std::vector<std::string> frames;
  for (int32_t code : {1, 2}) frames.push_back(make(code).stackTrace().at(0).toString());
  std::thread([&] { frames.push_back(make(3).stackTrace().at(0).toString()); }).join();
  frames.push_back(TellovantException(4, std::nullopt).stackTrace().at(0).toString());
  const std::string atLambda = "(tellovant_exception_test.cpp:" + std::to_string(line) + ")";
  // These three errors were made through the lambda, the third on another thread, and differ in
  // code; their frames must still be the same text.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NE(frames[i].find(atLambda), std::string::npos) << frames[i];
    EXPECT_EQ(frames[i], frames[0]);
  }
  // Made in the test body itself, so the frame kept for the lambda must not be reused here.
  EXPECT_EQ(frames[3],
            "tellovant.sdk.{anonymous}.TellovantExceptionTest_ErrorsMadeAtOnePlaceShareItsFrame_Test.TestBody("
            "tellovant_exception_test.cpp:" + std::to_string(line + 5) + ")");
}

TEST(TellovantExceptionTest, HandleKeepsIdentityAndDynamicType) {
  auto handle = TellovantExceptionPtr::make(TellovantInitializationException(std::string("x")));
  ASSERT_TRUE(handle);
  EXPECT_EQ(handle->getErrorCode(), 203);
  try {
    handle.rethrow();
  } catch (const TellovantInitializationException& e) {
    // The handle rethrows the object it points to, not a copy, and with its derived type.
    EXPECT_EQ(&e, handle.get());
  }
  // An error of another type gives an empty handle; it is not converted, as the adapter would do.
  EXPECT_FALSE(TellovantExceptionPtr::from(std::make_exception_ptr(std::runtime_error("x"))));
}

}  // namespace
}  // namespace tellovant::sdk
