/*
 * Checks the translation between exceptions and the Error objects given to the host app, in both
 * directions. One table runs core, platform and standard exceptions, and a thrown number, through
 * errorWithException and compares domain, code and description. The other tests look at the extra
 * data a server failure carries, and follow an Error into a platform exception and on to a core
 * exception.
 */
#include "ios-library/Internal/ExecutionPolicy/tellovant_error_conversion.h"

#include <gtest/gtest.h>
#include <tellovant/constants.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ios-library/Internal/ExecutionPolicy/tellovant_platform_exception.h"
#include "sdk/error_code.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/tellovant_api_exception.h"

namespace error_conversion_test {

using namespace tellovant;
using namespace tellovant::ios;
using sdk::ErrorCode;
using sdk::TellovantApiException;
using sdk::TellovantException;
using namespace sdk::internal::core::exception;

// A test looks for this function's name in the stack trace, so the exception has to be constructed
// here and the name kept. The first error has a context and the second has none, which covers both
// shapes.
std::exception_ptr apiFailure() {
  auto errors = std::make_shared<TellovantApiException::ApiErrors>();
  errors->push_back(std::make_shared<const TellovantApiException::ApiError>(
      ErrorCode::NOT_FOUND, "no such post", TellovantApiException::ApiError::Context{{"activityId", "17"}}));
  errors->push_back(
      std::make_shared<const TellovantApiException::ApiError>(ErrorCode::ILLEGAL_ARGUMENT, "bad limit", std::nullopt));
  return std::make_exception_ptr(TellovantApiException(ErrorCode::NOT_FOUND, "Activity not found", errors));
}

struct Case {
  std::string what;
  std::exception_ptr failure;
  int64_t code;
  // No value means the failure had no message, and then the key must be missing from the user info
  // as well.
  std::optional<std::string> description;
};

TEST(ErrorConversionTest, EachKindOfFailureBecomesAnErrorOfItsCodeAndMessage) {
  // Three kinds of failure share 204 and three share 205, one each from the core, the platform and
  // the standard library. std::invalid_argument derives from std::logic_error, so the conversion
  // must recognise it first, or "bad" would come out as 205 instead of 204.
  const std::vector<Case> cases{
      {"core error keeps its code",
       std::make_exception_ptr(
           TellovantException(ErrorCode::NO_INTERNET, "Can not call getFriends when internet connection is off")),
       702, "Can not call getFriends when internet connection is off"},
      {"core error without message",
       std::make_exception_ptr(TellovantException(ErrorCode::USER_IS_BANNED, std::nullopt)), 208, std::nullopt},
      {"illegal argument", std::make_exception_ptr(IllegalArgumentException("UserId can not be null")), 204,
       "UserId can not be null"},
      {"illegal state", std::make_exception_ptr(IllegalStateException("Tellovant SDK should be initialized")), 205,
       "Tellovant SDK should be initialized"},
      {"other core error", std::make_exception_ptr(NullPointerException("no user")), 0, "no user"},
      {"server error", apiFailure(), 207, "Activity not found"},
      {"platform inconsistency",
       std::make_exception_ptr(TellovantPlatformException("NSInternalInconsistencyException", "broken")), 205,
       "broken"},
      {"platform invalid argument",
       std::make_exception_ptr(TellovantPlatformException("NSInvalidArgumentException", "nil key")), 204, "nil key"},
      {"other platform exception", std::make_exception_ptr(TellovantPlatformException("NSRangeException", "index 3")),
       0, "index 3"},
      {"standard invalid argument", std::make_exception_ptr(std::invalid_argument("bad")), 204, "bad"},
      {"standard logic error", std::make_exception_ptr(std::logic_error("not there")), 205, "not there"},
      {"standard runtime error", std::make_exception_ptr(std::runtime_error("boom")), 0, "boom"},
      {"anything thrown", std::make_exception_ptr(42), 0, std::nullopt},
  };
  for (const auto& c : cases) {
    const Error error = errorWithException(c.failure);
    EXPECT_EQ(error.domain(), "Tellovant") << c.what;
    EXPECT_EQ(error.code(), c.code) << c.what;
    EXPECT_EQ(error.description(), c.description) << c.what;
    EXPECT_EQ(error.userInfo().contains(std::string(Error::kLocalizedDescriptionKey)), c.description.has_value())
        << c.what;
  }
}

TEST(ErrorConversionTest, AServerErrorCarriesEachOfItsErrorsWithCodeAndContextButNoMessage) {
  const Error error = errorWithException(apiFailure());
  const auto errors = error.errorsList();
  ASSERT_EQ(errors.size(), 2u);
  // Comparing whole errors shows that the texts "no such post" and "bad limit" are left out: the
  // first keeps code 207 and its context, the second just 204.
  EXPECT_EQ(errors[0], Error("Tellovant", 207, {{"Tellovant_ErrorKey_Context", Error::Context{{"activityId", "17"}}}}));
  EXPECT_EQ(errors[1], Error("Tellovant", 204));
  ASSERT_TRUE(error.stacktrace().has_value());
  EXPECT_NE(error.stacktrace()->find("apiFailure"), std::string::npos) << *error.stacktrace();

  // The same code 207 without a server failure behind it: neither an error list nor a stack trace
  // is attached.
  const Error plain = errorWithException(std::make_exception_ptr(TellovantException(ErrorCode::NOT_FOUND, "gone")));
  EXPECT_FALSE(plain.userInfo().contains(std::string(Tellovant_ErrorKey_ErrorsList)));
  EXPECT_FALSE(plain.stacktrace().has_value());
}

TEST(ErrorConversionTest, AnErrorObjectBecomesAPlatformExceptionAndThenAPlainCoreError) {
  const Error error("Tellovant", 0, {{std::string(Error::kLocalizedDescriptionKey), std::string("Mail failed")}});
  const auto platform = exceptionWithNSError(error);
  EXPECT_EQ(platformExceptionName(platform), "Mail failed");
  EXPECT_EQ(errorWithException(platform).description(), "Mail failed");

  const auto core = coreException(platform);
  try {
    std::rethrow_exception(core);
  } catch (const RuntimeException& runtime) {
    // The catch clause would also accept a derived exception, so the exact type is compared.
    EXPECT_EQ(typeid(runtime), typeid(RuntimeException));
    EXPECT_EQ(runtime.message(), "Mail failed");
  }
  const auto already = std::make_exception_ptr(IllegalStateException("state"));
  // Exception pointers are equal when they refer to the same exception object, so a core error
  // passes through without being wrapped again.
  EXPECT_EQ(coreException(already), already);
}

}  // namespace error_conversion_test
