/*
 * Pins how TellovantApiException carries a main code and message next to a shared list of single
 * ApiError objects. The tests build errors through one helper and check searching by code, the
 * text form, equality and the hash. The list can be filled, empty or null, and these cases behave
 * differently: searching an empty list finds nothing, while searching a null one throws.
 */
#include "sdk/tellovant_api_exception.h"

#include <gtest/gtest.h>

#include <memory>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk {
namespace {

using ApiError = TellovantApiException::ApiError;
using ApiErrors = TellovantApiException::ApiErrors;

// Makes a new object on each call, even for equal arguments. The equality test depends on this,
// because errors are compared by identity there.
std::shared_ptr<const ApiError> apiError(int32_t code, std::optional<std::string> message = "m",
                                         std::optional<ApiError::Context> context = std::nullopt) {
  return std::make_shared<const ApiError>(code, std::move(message), std::move(context));
}

TEST(TellovantApiExceptionTest, ContainsLooksAtEveryErrorNotOnlyTheFirst) {
  auto errors = std::make_shared<const ApiErrors>(ApiErrors{apiError(208), apiError(102)});
  TellovantApiException error(208, "banned", errors);
  EXPECT_EQ(error.getErrorCode(), 208);
  EXPECT_TRUE(error.contains(102));
  EXPECT_TRUE(error.contains(208));
  EXPECT_FALSE(error.contains(0));
  EXPECT_EQ(error.getApiErrors(), errors);  // the same list object
  EXPECT_EQ(error.cause(), nullptr);
}

TEST(TellovantApiExceptionTest, EmptyListContainsNothingAndNullListIsAPreconditionFailure) {
  TellovantApiException empty(0, "m", std::make_shared<const ApiErrors>());
  EXPECT_FALSE(empty.contains(0));
  EXPECT_FALSE(empty.contains(202));
  TellovantApiException none(0, "m", nullptr);
  // The cast drops the answer on purpose; the exception is what is tested.
  EXPECT_THROW((void)none.contains(0), internal::core::exception::NullPointerException);
}

TEST(TellovantApiExceptionTest, TextFormsPinTheirLayout) {
  ApiError::Context context{{"field", "name"}};
  auto errors = std::make_shared<const ApiErrors>(ApiErrors{apiError(204, "bad", context), apiError(0, std::nullopt)});
  TellovantApiException error(204, "bad", errors);
  // The errors follow one another without a separator. A missing message is printed as null inside
  // the quotes, a missing context as null without braces.
  EXPECT_EQ(error.toString(),
            "TellovantApiException{ _errorCode={ 204 },_errorMessage={ bad },_apiErrors={ "
            "ApiError{_errorCode=204, _message='bad', _context={field=name}}"
            "ApiError{_errorCode=0, _message='null', _context=null} }}");
  TellovantApiException empty(0, std::nullopt, std::make_shared<const ApiErrors>());
  EXPECT_EQ(empty.toString(), "TellovantApiException{ _errorCode={ 0 },_errorMessage={ null },_apiErrors={  }}");
}

TEST(TellovantApiExceptionTest, EqualityIsCodeAndIdenticalErrorsMessagesIgnored) {
  auto errors = std::make_shared<const ApiErrors>(ApiErrors{apiError(202)});
  TellovantApiException a(202, "one", errors);
  TellovantApiException b(202, "two", errors);
  EXPECT_TRUE(a == b);
  // Equal exceptions must have equal hashes, so the message, which equality ignores, must not
  // enter the hash either.
  EXPECT_EQ(a.hashCode(), b.hashCode());

  // Same contents, different ApiError objects: not equal.
  TellovantApiException c(202, "one", std::make_shared<const ApiErrors>(ApiErrors{apiError(202)}));
  EXPECT_FALSE(a == c);
  // Same list, other code: not equal; a plain TellovantException of that code is another class.
  EXPECT_FALSE(a == TellovantApiException(204, "one", errors));
  EXPECT_FALSE(a == TellovantException(202, "one"));
  // Two null lists are equal; the hash of a null list part is 0.
  TellovantApiException n1(5, "x", nullptr), n2(5, "y", nullptr);
  EXPECT_TRUE(n1 == n2);
  // The code is multiplied by 31 and the list part added to it: 31 * 5 + 0 = 155.
  EXPECT_EQ(n1.hashCode(), 31u * 5u);
}

}  // namespace
}  // namespace tellovant::sdk
