/*
 * Exercises the `Check` guards in two groups: questions that answer with a bool, and assertions
 * that throw when their condition is false. The question tests feed in pointers, optionals, texts,
 * containers and callables to fix what counts as absent and what counts as empty. The assertion
 * tests look at the thrown error itself: its type, message, cause and stack trace, and the error
 * code it has after `TellovantExceptionAdapter` converts it.
 */
#include "sdk/internal/core/util/check.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/error_code.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/exception/tellovant_exception_adapter.h"
#include "sdk/tellovant_exception.h"

namespace tellovant::sdk::internal::core::util {
namespace {

using exception::IllegalArgumentException;
using exception::IllegalStateException;

TEST(CheckTest, NotNullAnswersForEveryKindOfAbsentValue) {
  EXPECT_TRUE(Check::notNull(std::make_shared<int>(1)));
  EXPECT_FALSE(Check::notNull(std::shared_ptr<int>()));
  EXPECT_TRUE(Check::notNull(std::optional<std::string>("")));
  EXPECT_FALSE(Check::notNull(std::optional<std::string>()));
  EXPECT_FALSE(Check::notNull(nullptr));
  // The pointee is zero on purpose: the pointer is what gets tested, so the address of a 0 is
  // still present.
  const int value = 0;
  EXPECT_TRUE(Check::notNull(&value));
  // A `std::function` with no target counts as absent, just like a null pointer.
  EXPECT_FALSE(Check::notNull(std::function<void()>()));
  EXPECT_FALSE(Check::notNull(TellovantExceptionPtr()));
  EXPECT_TRUE(Check::notNull(TellovantExceptionPtr::make(TellovantException(1, std::nullopt))));
}

TEST(CheckTest, NullOrEmptyQuestionsOnTextsAndCollections) {
  EXPECT_TRUE(Check::isNullOrEmpty(std::optional<std::string>()));
  EXPECT_TRUE(Check::isNullOrEmpty(nullptr));
  EXPECT_TRUE(Check::isNullOrEmpty(""));
  EXPECT_FALSE(Check::isNullOrEmpty(" "));
  EXPECT_FALSE(Check::isNullOrEmpty(std::string("x")));
  EXPECT_FALSE(Check::notNullOrEmpty(std::optional<std::string>("")));
  EXPECT_TRUE(Check::notNullOrEmpty(std::string_view("a")));

  EXPECT_TRUE(Check::isNullOrEmpty(std::vector<int>{}));
  EXPECT_FALSE(Check::isNullOrEmpty(std::list<int>{1}));
  EXPECT_TRUE(Check::isNullOrEmpty(std::optional<std::vector<std::string>>()));
  EXPECT_TRUE(Check::isNullOrEmpty(std::shared_ptr<std::vector<int>>()));
  // Builds a vector of one element, 7, so the answer must come from the vector behind the pointer,
  // not only from the pointer being set.
  EXPECT_FALSE(Check::isNullOrEmpty(std::make_shared<std::vector<int>>(1, 7)));
  EXPECT_TRUE(Check::notNullOrEmpty(std::optional<std::map<int, int>>(std::map<int, int>{{1, 2}})));
  EXPECT_FALSE(Check::notNullOrEmpty(std::optional<std::vector<int>>(std::vector<int>{})));
}

TEST(CheckTest, NotEmptyRaisesOnlyForAnAbsentText) {
  EXPECT_TRUE(Check::notEmpty("a"));
  EXPECT_FALSE(Check::notEmpty(""));
  // The unary plus turns each captureless lambda into a plain function pointer. Without it the two
  // lambdas have different types and the braced list has no common element type to deduce.
  for (auto attempt : {+[] { Check::notEmpty(std::nullopt); }, +[] { Check::notEmpty(nullptr); }}) {
    try {
      attempt();
      // Not fatal, so the loop still goes on to the second kind of absent text.
      ADD_FAILURE() << "notEmpty accepted an absent text";
    } catch (const IllegalArgumentException& error) {
      EXPECT_EQ(error.message(), "Don't forget to check if argument is not null before empty check");
    }
  }
}

TEST(CheckTest, PassingChecksHaveNoEffectEvenWithoutAMessage) {
  EXPECT_NO_THROW(Check::Argument::is(true, std::nullopt));
  EXPECT_NO_THROW(Check::State::is(true, std::nullopt));
  EXPECT_NO_THROW(Check::Connection::isAvailable(true, std::nullopt));
}

TEST(CheckTest, FailingChecksRaiseTheirKindWithTheCallersMessageAndCode) {
  struct Case {
    std::function<void()> check;
    int32_t code;
  };
  const Case cases[] = {
      {[] { Check::Argument::is(false, "Callback can not be null"); }, ErrorCode::ILLEGAL_ARGUMENT},
      {[] { Check::State::is(false, "Callback can not be null"); }, ErrorCode::ILLEGAL_STATE},
      {[] { Check::Connection::isAvailable(false, "Callback can not be null"); }, ErrorCode::NO_INTERNET},
  };
  for (const auto& c : cases) {
    try {
      c.check();
      ADD_FAILURE() << "no error for code " << c.code;
    } catch (...) {
      // One catch-all handler serves all three kinds, so the error is taken as an exception
      // pointer, which the helpers below inspect without naming its type.
      auto error = std::current_exception();
      EXPECT_EQ(exception::messageOf(error), "Callback can not be null");
      EXPECT_EQ(exception::causeOf(error), nullptr);
      auto converted = exception::TellovantExceptionAdapter::upgradeToTellovantException(error);
      EXPECT_EQ(converted->getErrorCode(), c.code);
    }
  }
  EXPECT_THROW(Check::Argument::is(false, "x"), IllegalArgumentException);
  EXPECT_THROW(Check::State::is(false, "x"), IllegalStateException);
  EXPECT_THROW(Check::Connection::isAvailable(false, "x"), TellovantException);
}

TEST(CheckTest, StateErrorsShowThatCheckRaisedThem) {
  try {
    // A failing check also accepts an absent message, and the error then carries `nullopt` rather
    // than an empty text.
    Check::State::is(false, std::nullopt);
    FAIL();
  } catch (const IllegalStateException& error) {
    EXPECT_EQ(error.message(), std::nullopt);
    // Fatal, because `front()` on an empty trace is undefined behaviour.
    ASSERT_FALSE(error.stackTrace().empty());
    EXPECT_EQ(error.stackTrace().front().className, "tellovant.sdk.internal.core.util.Check.State");
    EXPECT_EQ(error.stackTrace().front().methodName, "is");
  }
}

}  // namespace
}  // namespace tellovant::sdk::internal::core::util
