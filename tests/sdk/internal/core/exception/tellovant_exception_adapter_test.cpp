/*
 * Fixes how any error becomes a TellovantException. One that already is such an exception passes
 * through as the same object; the others are wrapped, with a code chosen from the error's own type
 * and the original kept as the cause. The tests hand exception_ptr values to
 * upgradeToTellovantException and read code, message and cause from the result. Null input and
 * errors that are each other's cause are covered too.
 */
#include "sdk/internal/core/exception/tellovant_exception_adapter.h"

#include <gtest/gtest.h>
#include <thrift/transport/TTransportException.h>

#include <sstream>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "sdk/error_code.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/tellovant_initialization_exception.h"

namespace tellovant::sdk::internal::core::exception {
namespace {

// Has no std::exception base, so there is no text to read from it: the table expects code 0 and no
// message.
struct NotAnException {
  int value;
};

TEST(TellovantExceptionAdapterTest, TellovantExceptionsPassUnchanged) {
  auto original = std::make_exception_ptr(TellovantException(ErrorCode::USER_IS_BANNED, "banned"));
  auto upgraded = TellovantExceptionAdapter::upgradeToTellovantException(original);
  ASSERT_TRUE(upgraded);
  EXPECT_EQ(upgraded, TellovantExceptionPtr::from(original));  // the very same object
  EXPECT_EQ(upgraded.exceptionPtr(), original);
  EXPECT_EQ(upgraded->getErrorCode(), 208);

  auto init = std::make_exception_ptr(TellovantInitializationException(std::string("boom")));
  auto upgradedInit = TellovantExceptionAdapter::upgradeToTellovantException(init);
  EXPECT_EQ(upgradedInit.exceptionPtr(), init);
  // The cast succeeds only if the handle still refers to the derived object; a copy made as a
  // plain TellovantException would have lost that type.
  EXPECT_NE(dynamic_cast<const TellovantInitializationException*>(upgradedInit.get()), nullptr);
}

TEST(TellovantExceptionAdapterTest, CodeFollowsTheErrorsOwnType) {
  struct Case {
    const char* name;
    std::exception_ptr error;
    int32_t code;
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {"null value", std::make_exception_ptr(NullPointerException(std::string("n"))), 206, "n"},
      {"illegal argument", std::make_exception_ptr(IllegalArgumentException(std::string("x"))), 204, "x"},
      {"illegal state", std::make_exception_ptr(IllegalStateException(std::string("s"))), 205, "s"},
      {"socket time-out", std::make_exception_ptr(SocketTimeoutException(std::string("t"))), 701, "t"},
      {"other I/O", std::make_exception_ptr(IOException(std::string("io"))), 0, "io"},
      {"plain runtime", std::make_exception_ptr(RuntimeException(std::nullopt)), 0, std::nullopt},
      {"std error", std::make_exception_ptr(std::out_of_range("range")), 0, "range"},
      {"thrift time-out", std::make_exception_ptr(apache::thrift::transport::TTransportException(
                              apache::thrift::transport::TTransportException::TIMED_OUT, "late")),
       0, "late"},
      {"non-std object", std::make_exception_ptr(NotAnException{3}), 0, std::nullopt},
      {"int", std::make_exception_ptr(42), 0, std::nullopt},
  };
  // The choice goes by C++ type and not by meaning: SocketTimeoutException gives 701, but Thrift's
  // own time-out gives 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto upgraded = TellovantExceptionAdapter::upgradeToTellovantException(c.error);
    ASSERT_TRUE(upgraded);
    EXPECT_EQ(upgraded->getErrorCode(), c.code);
    EXPECT_EQ(upgraded->message(), c.message);
    // Equal exception_ptr values refer to one object, so the wrapper has to keep the very error it
    // was given.
    EXPECT_EQ(upgraded->cause(), c.error);
  }
}

TEST(TellovantExceptionAdapterTest, CausesAreNotExamined) {
  auto timeout = std::make_exception_ptr(SocketTimeoutException(std::string("t")));
  auto wrapper = std::make_exception_ptr(RuntimeException(std::string("w"), timeout));
  // On its own the time-out would give 701; beneath a RuntimeException it no longer counts and the
  // result is 0.
  EXPECT_EQ(TellovantExceptionAdapter::upgradeToTellovantException(wrapper)->getErrorCode(), 0);
}

TEST(TellovantExceptionAdapterTest, NullErrorBecomesNullValueError) {
  auto upgraded = TellovantExceptionAdapter::upgradeToTellovantException(nullptr);
  ASSERT_TRUE(upgraded);
  // Null input gets 206, the same code as a NullPointerException.
  EXPECT_EQ(upgraded->getErrorCode(), 206);
}

TEST(TellovantExceptionAdapterTest, CauseCycleDoesNotLoopForever) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler cycleIsNeverFreed;  // errors that own each other are a reference cycle
#endif
  auto a = std::make_exception_ptr(RuntimeException(std::string("a")));
  auto b = std::make_exception_ptr(RuntimeException(std::string("b"), a));
  ASSERT_TRUE(asThrowable(a)->initCause(b));  // a -> b -> a
  // From a the walk meets b and then a again, and has to stop at the repeat, which leaves 2
  // entries.
  EXPECT_EQ(causeChainOf(a).size(), 2u);
  std::ostringstream trace;
  printStackTraceOf(a, trace);
  // Printing has to end on the cycle as well, but only after at least one cause has been written.
  EXPECT_NE(trace.str().find("Caused by:"), std::string::npos);
  EXPECT_EQ(TellovantExceptionAdapter::upgradeToTellovantException(a)->getErrorCode(), 0);
}

}  // namespace
}  // namespace tellovant::sdk::internal::core::exception
