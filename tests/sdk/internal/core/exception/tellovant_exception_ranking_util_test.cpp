/*
 * Checks how errors are rated for reporting, as a severity and a flag that says whether to report.
 * Without a cause the code alone decides; with one, the type of the direct cause and the place
 * where it was raised do. To give causes a real origin, small structs in different namespaces
 * throw from named functions and raisedBy captures the result. Those namespaces and class names
 * are therefore test data, and renaming or moving them can change a rating. Both tables go through
 * expectRating.
 */
#include "sdk/internal/core/exception/tellovant_exception_ranking_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "sdk/error_code.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/check.h"
#include "sdk/internal/functional/reactive/observable.h"

// Code of a host app: its errors are raised outside the library's namespaces.
namespace host_app {

using namespace tellovant::sdk::internal::core::exception;

// Each error is constructed directly in a member function, so the place it was raised is a
// host_app frame. Throwing from a lambda in a test would put it in the test's namespace instead.
struct ProfileScreen {
  static void showNull() { throw NullPointerException(std::string("profile")); }
  static void passBadArgument() { throw IllegalArgumentException(std::string("age")); }
  static void breakState() { throw IllegalStateException(std::string("closed")); }
};

}  // namespace host_app

// Library classes whose names contain the precondition class's name without being it.
namespace tellovant::sdk::internal::core {

// Lies in core and not in util, but a search for the bare word Check would hit it.
struct StrictSessionStateChecker {
  static void requireSession() { throw exception::IllegalStateException(std::string("no session")); }
};

namespace util {
// Shares both the namespace and the first letters of the class name with Check, so comparing only
// the start of the qualified name would take it for the precondition class.
struct CheckedReferrer {
  static void read() { throw exception::IllegalStateException(std::string("no referrer")); }
};
}  // namespace util

}  // namespace tellovant::sdk::internal::core

namespace ranking_util_test {

using tellovant::sdk::ErrorCode;
using tellovant::sdk::TellovantException;
using tellovant::sdk::internal::core::exception::IllegalArgumentException;
using tellovant::sdk::internal::core::exception::RuntimeException;
using tellovant::sdk::internal::core::exception::SocketTimeoutException;
using tellovant::sdk::internal::core::exception::TellovantExceptionRankingUtil;
using tellovant::sdk::internal::core::util::Check;
using tellovant::sdk::internal::functional::reactive::Observable;
using Severity = TellovantExceptionRankingUtil::Severity;

// Runs the body and returns the error it throws, keeping the trace the error got where it was
// made. If nothing is thrown the test is marked as failed, because the null returned would
// otherwise read as an error without a cause and be rated by its code.
std::exception_ptr raisedBy(const std::function<void()>& body) {
  try {
    body();
  } catch (...) {
    return std::current_exception();
  }
  ADD_FAILURE() << "nothing was raised";
  return nullptr;
}

void expectRating(const TellovantException& error, Severity severity, bool report) {
  auto rating = TellovantExceptionRankingUtil::rateException(error);
  // ASSERT_TRUE leaves only this helper and not the caller's loop, so an unrated row does not keep
  // the later rows from running.
  ASSERT_TRUE(rating);
  EXPECT_EQ(rating->first().toString(), severity.toString());
  EXPECT_EQ(rating->second(), report);
}

TEST(TellovantExceptionRankingUtilTest, SeverityConstants) {
  // Listed in the order of the constants, so the index doubles as the expected ordinal. Ordinal
  // and value are different things: SDK_ERROR has ordinal 3 and value 6.
  const std::pair<Severity, int32_t> expected[] = {{Severity::IGNORE, 0},
                                                   {Severity::APP_ERROR, 2},
                                                   {Severity::INCORRECT_USAGE, 4},
                                                   {Severity::SDK_ERROR, 6},
                                                   {Severity::WTF, 9}};
  auto values = Severity::values();
  // Ends the test on a different count, since the loop uses one index for both lists.
  ASSERT_EQ(values.size(), 5u);
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(values[i], expected[i].first);
    EXPECT_EQ(values[i].ordinal(), static_cast<int32_t>(i));
    EXPECT_EQ(values[i].getValue(), expected[i].second);
    EXPECT_EQ(Severity::valueOf(values[i].name()), values[i]);
  }
  EXPECT_EQ(Severity(Severity::WTF).toString(), "WTF");
  try {
    // The lookup respects letter case, and the refused name comes back as the error's message.
    Severity::valueOf("wtf");
    FAIL() << "a name of another case was accepted";
  } catch (const IllegalArgumentException& e) {
    EXPECT_EQ(e.message(), "wtf");
  }
}

TEST(TellovantExceptionRankingUtilTest, ErrorWithoutCauseIsRatedByItsCode) {
  struct Case {
    int32_t code;
    Severity severity;
    bool report;
  };
  // Without a cause the report flag is false exactly for the IGNORE rows. A code that has no
  // rating of its own, even an unknown one such as 999 or -1, falls back to SDK_ERROR and is
  // reported.
  const Case cases[] = {
      {ErrorCode::UNKNOWN, Severity::WTF, true},
      {ErrorCode::GENERIC_COMMUNICATION_ERROR, Severity::SDK_ERROR, true},
      {ErrorCode::ACTION_DENIED, Severity::INCORRECT_USAGE, true},
      {ErrorCode::SDK_NOT_INITIALIZED, Severity::INCORRECT_USAGE, true},
      {ErrorCode::SDK_INITIALIZATION_FAILED, Severity::WTF, true},
      {ErrorCode::ILLEGAL_ARGUMENT, Severity::INCORRECT_USAGE, true},
      {ErrorCode::ILLEGAL_STATE, Severity::INCORRECT_USAGE, true},
      {ErrorCode::NULL_POINTER, Severity::WTF, true},
      {ErrorCode::NOT_FOUND, Severity::INCORRECT_USAGE, true},
      {ErrorCode::USER_IS_BANNED, Severity::INCORRECT_USAGE, true},
      {ErrorCode::PLATFORM_DISABLED, Severity::INCORRECT_USAGE, true},
      {ErrorCode::USERID_TOKEN_MISMATCH, Severity::INCORRECT_USAGE, true},
      {ErrorCode::INVITE_CANCELLED, Severity::IGNORE, false},
      {ErrorCode::USER_CONFLICT, Severity::IGNORE, false},
      {ErrorCode::NO_REFERRER_MATCH, Severity::IGNORE, false},
      {ErrorCode::OOM, Severity::WTF, true},
      {ErrorCode::CONNECTION_TIMEOUT, Severity::SDK_ERROR, true},
      {ErrorCode::NO_INTERNET, Severity::IGNORE, false},
      {ErrorCode::TRANSPORT_CLOSED, Severity::SDK_ERROR, true},
      {ErrorCode::MEDIAUPLOAD_FAILED, Severity::SDK_ERROR, true},
      {ErrorCode::MEDIAUPLOAD_RESOURCE_NOT_READY, Severity::SDK_ERROR, true},
      // Codes without a rating.
      {ErrorCode::UNCAUGHT_EXCEPTION, Severity::SDK_ERROR, true},
      {ErrorCode::MEDIAUPLOAD_FILE_SIZE_OVER_LIMIT, Severity::SDK_ERROR, true},
      {999, Severity::SDK_ERROR, true},
      {-1, Severity::SDK_ERROR, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    expectRating(TellovantException(c.code, std::string("m")), c.severity, c.report);
  }
}

TEST(TellovantExceptionRankingUtilTest, ErrorWithCauseIsRatedByWhereTheDirectCauseWasRaised) {
  struct Case {
    const char* name;
    int32_t code;
    std::exception_ptr cause;
    Severity severity;
    bool report;
  };
  // One outer code can lead to different ratings. ILLEGAL_STATE is INCORRECT_USAGE and unreported
  // when Check::State::is raised the cause, but SDK_ERROR and reported for the three other origins
  // tried here. For null values and illegal arguments the line runs between host app and library:
  // an illegal argument raised in host_app is INCORRECT_USAGE, while one from Check::Argument::is
  // counts as the library's own and becomes SDK_ERROR.
  const Case cases[] = {
      {"illegal state from a precondition check", ErrorCode::ILLEGAL_STATE,
       raisedBy([] { Check::State::is(false, "Not initialized"); }), Severity::INCORRECT_USAGE, false},
      {"illegal state raised elsewhere", ErrorCode::ILLEGAL_STATE, raisedBy(&host_app::ProfileScreen::breakState),
       Severity::SDK_ERROR, true},
      {"illegal state from a session-state checker", ErrorCode::ILLEGAL_STATE,
       raisedBy(&tellovant::sdk::internal::core::StrictSessionStateChecker::requireSession), Severity::SDK_ERROR,
       true},
      {"illegal state from a class beside the check class", ErrorCode::ILLEGAL_STATE,
       raisedBy(&tellovant::sdk::internal::core::util::CheckedReferrer::read), Severity::SDK_ERROR, true},
      {"null value in the host app", ErrorCode::NULL_POINTER, raisedBy(&host_app::ProfileScreen::showNull),
       Severity::APP_ERROR, false},
      {"null value in the library", ErrorCode::NULL_POINTER,
       raisedBy([] { Observable<int>().map([](int v) { return v; }); }), Severity::WTF, true},
      {"illegal argument in the host app", ErrorCode::ILLEGAL_ARGUMENT,
       raisedBy(&host_app::ProfileScreen::passBadArgument), Severity::INCORRECT_USAGE, false},
      {"illegal argument in the library", ErrorCode::ILLEGAL_ARGUMENT,
       raisedBy([] { Check::Argument::is(false, "Callback can not be null"); }), Severity::SDK_ERROR, true},
      // Any other kind is an SDK error whatever the outer code says.
      {"socket time-out", ErrorCode::CONNECTION_TIMEOUT,
       std::make_exception_ptr(SocketTimeoutException(std::string("read timed out"))), Severity::SDK_ERROR, true},
      {"an ignorable code as the cause", ErrorCode::UNKNOWN,
       std::make_exception_ptr(TellovantException(ErrorCode::NO_INTERNET, std::nullopt)), Severity::SDK_ERROR,
       true},
      {"not one of ours", ErrorCode::NO_INTERNET, std::make_exception_ptr(std::logic_error("x")),
       Severity::SDK_ERROR, true},
      {"only the direct cause counts", ErrorCode::ILLEGAL_ARGUMENT,
       std::make_exception_ptr(RuntimeException(std::string("wrapper"), raisedBy(&host_app::ProfileScreen::passBadArgument))),
       Severity::SDK_ERROR, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A cause outweighs the code: NO_INTERNET alone is IGNORE and unreported, yet with a
    // std::logic_error as its cause it becomes SDK_ERROR and is reported.
    expectRating(TellovantException(c.code, std::string("m"), c.cause), c.severity, c.report);
  }
}

TEST(TellovantExceptionRankingUtilTest, StacktraceIsTellovantRelatedWhenAnyLineNamesTheLibrary) {
  EXPECT_FALSE(TellovantExceptionRankingUtil::isStacktraceTellovantRelated(""));
  EXPECT_FALSE(TellovantExceptionRankingUtil::isStacktraceTellovantRelated(
      "host_app.ProfileScreen: boom\n\tat host_app.ProfileScreen.load(profile.cpp:12)\n"));
  // A log tag that merely carries the name does not count; the accepted text below has the
  // library's qualified name in a frame.
  EXPECT_FALSE(TellovantExceptionRankingUtil::isStacktraceTellovantRelated("[ERROR] Tellovant_UseCase: x"));
  // One library frame is enough, even in the last line beneath a host app frame.
  EXPECT_TRUE(TellovantExceptionRankingUtil::isStacktraceTellovantRelated(
      "host_app.ProfileScreen: boom\n\tat host_app.ProfileScreen.load(profile.cpp:12)\n"
      "\tat tellovant.sdk.internal.core.usecase.AsyncUseCase.execute(async_use_case.h:80)\n"));
}

}  // namespace ranking_util_test
