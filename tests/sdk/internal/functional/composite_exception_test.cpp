/*
 * Checks how several errors are gathered into one exception: which entries are kept and in what
 * order, what the message counts, what the cause is and how the trace prints. Errors are compared
 * as std::exception_ptr values, so equality means the very same exception object, not an equal
 * text. The tests also look at the entries after the composite has been used, to see that they
 * were left unchanged.
 */
#include "sdk/internal/functional/reactive/composite_exception.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tellovant::sdk::internal::functional::reactive {
namespace {

using core::exception::NullPointerException;
using core::exception::RuntimeException;

// Without a cause the one-argument constructor is used, so the cause stays unset, which the
// causeIsSet() checks below depend on.
std::exception_ptr error(const char* message, std::exception_ptr cause = nullptr) {
  if (cause) return std::make_exception_ptr(RuntimeException(std::string(message), cause));
  return std::make_exception_ptr(RuntimeException(std::string(message)));
}

// A null result of asThrowable passes through the cast and gives false.
bool isNullPointer(const std::exception_ptr& e) {
  return dynamic_cast<NullPointerException*>(core::exception::asThrowable(e)) != nullptr;
}

TEST(CompositeExceptionTest, KeepsDistinctErrorsInOrderAndCountsThem) {
  auto a = error("a"), b = error("b"), c = error("c");
  // The second a is the same pointer as the first, so three inputs leave two entries and the
  // message counts 2.
  CompositeException ab({a, b, a});
  EXPECT_EQ(ab.getThrowables(), (std::vector<std::exception_ptr>{a, b}));
  EXPECT_EQ(ab.getMessage(), "2 _throwables occurred. ");

  // A composite entry contributes its own entries.
  auto nested = std::make_exception_ptr(CompositeException({a, b}));
  // Two inputs open out to three entries: a and b take the place of the composite that held them.
  CompositeException flattened({nested, c});
  EXPECT_EQ(flattened.getThrowables(), (std::vector<std::exception_ptr>{a, b, c}));
}

TEST(CompositeExceptionTest, AbsentCollectionOrElementBecomesNullValueError) {
  CompositeException fromNothing(nullptr);
  ASSERT_EQ(fromNothing.getThrowables().size(), 1u);
  EXPECT_TRUE(isNullPointer(fromNothing.getThrowables()[0]));
  EXPECT_EQ(fromNothing.getMessage(), "1 _throwables occurred. ");

  // The vector type is spelled out so that the argument is a list holding one null, not the null
  // collection tested above.
  CompositeException withNull(std::vector<std::exception_ptr>{nullptr});
  ASSERT_EQ(withNull.getThrowables().size(), 1u);
  EXPECT_TRUE(isNullPointer(withNull.getThrowables()[0]));
}

TEST(CompositeExceptionTest, ChainRunsFromItsHeadThroughTheFirstEntryAndChangesNoEntry) {
  auto a = error("a"), b = error("b");
  CompositeException composite({a, b});
  auto chain = composite.cause();
  EXPECT_EQ(composite.cause(), chain);
  EXPECT_EQ(core::exception::messageOf(chain), "Chain of Causes for CompositeException In Order Received =>");
  // The walk goes from the head to a and stops there, because a has no cause; b is not part of it.
  EXPECT_EQ(core::exception::causeChainOf(chain), (std::vector<std::exception_ptr>{chain, a}));
  // The entries belong to their raisers: none gets a sibling as its cause, and each may still get its own.
  for (const auto& entry : {a, b}) {
    EXPECT_FALSE(core::exception::asThrowable(entry)->causeIsSet());
    EXPECT_EQ(core::exception::causeOf(entry), nullptr);
  }

  auto root = error("root");
  auto withCause = error("first", root);
  // The first entry brings its own cause, so the chain is head, withCause, root. The sibling a is
  // not hung below root.
  CompositeException second({withCause, a});
  EXPECT_EQ(core::exception::causeChainOf(second.cause()),
            (std::vector<std::exception_ptr>{second.cause(), withCause, root}));
  EXPECT_FALSE(core::exception::asThrowable(root)->causeIsSet());
  EXPECT_FALSE(core::exception::asThrowable(a)->causeIsSet());
}

TEST(CompositeExceptionTest, TraceBlockHasOneSectionPerEntry) {
  auto a = error("a"), b = error("b", error("root"));
  CompositeException composite({a, b});
  std::ostringstream out;
  composite.printStackTrace(out);
  const std::string block = out.str();
  const std::string type = "tellovant.sdk.internal.core.exception.RuntimeException";
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(block.rfind("tellovant.sdk.internal.functional.reactive.CompositeException: 2 _throwables occurred. \n", 0), 0u);
  auto first = block.find("  ComposedException 0 :\n\t" + type + ": a\n");
  auto second = block.find("  ComposedException 1 :\n\t" + type + ": b\n");
  EXPECT_NE(first, std::string::npos) << block;
  EXPECT_NE(second, std::string::npos) << block;
  EXPECT_LT(first, second);
  EXPECT_NE(block.find("\tCaused by: " + type + ": root\n"), std::string::npos) << block;
  EXPECT_EQ(block.substr(block.size() - 2), "\n\n");  // one println of a text ending in a line break
}

}  // namespace
}  // namespace tellovant::sdk::internal::functional::reactive
