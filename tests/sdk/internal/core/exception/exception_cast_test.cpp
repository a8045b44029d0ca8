/*
 * Compares exceptionCast, which looks for a type inside a std::exception_ptr, with what a real
 * handler of that type binds. The helper caught rethrows the error and returns the address the
 * handler saw, and the table test demands the same pointer, null included, for each pairing of
 * stored error and target type. The local types supply awkward shapes: a base at an offset, an
 * ambiguous base and a private base. The second test looks at the fields and addresses reached
 * through the cast.
 */
#include "sdk/internal/core/exception/exception_cast.h"

#include <gtest/gtest.h>
#include <thrift/transport/TTransportException.h>

#include <stdexcept>
#include <string>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/tellovant_api_exception.h"

namespace tellovant::sdk::internal::core::exception {
namespace {

// The object a handler of E binds: what exceptionCast must agree with.
template <class E>
E* caught(const std::exception_ptr& error) {
  // std::rethrow_exception must not be given a null pointer, so the null row of the table is
  // answered here.
  if (!error) return nullptr;
  try {
    std::rethrow_exception(error);
  } catch (E& e) {
    // The address stays valid after the handler because the caller's exception_ptr still owns the
    // object. The comparison relies on a rethrow that throws the stored object and not a copy.
    return &e;
  } catch (...) {
    return nullptr;
  }
}

// A second base before the one looked for, so that the base's address differs from the object's.
struct Tag {
  virtual ~Tag() = default;
  int tag = 7;
};
struct Tagged : Tag, IllegalStateException {
  Tagged() : IllegalStateException(std::string("tagged")) {}
};
// Two std::exception bases: a handler of std::exception does not catch it.
struct Twice : std::runtime_error, std::logic_error {
  Twice() : std::runtime_error("a"), std::logic_error("b") {}
};
// A handler matches only an accessible base, so neither std::runtime_error nor std::exception
// catches this type.
struct Hidden : private std::runtime_error {
  Hidden() : std::runtime_error("hidden") {}
};

std::exception_ptr raised() {
  try {
    throw SocketTimeoutException(std::string("late"));
  } catch (...) {
    return std::current_exception();
  }
}

// A bare throw keeps the same exception object, so the cast must also work on an error that has
// passed through two handlers.
std::exception_ptr raisedAgain() {
  try {
    try {
      throw IllegalArgumentException(std::string("bad"));
    } catch (...) {
      throw;
    }
  } catch (...) {
    return std::current_exception();
  }
}

TEST(ExceptionCastTest, FindsWhatAHandlerWouldCatchAtTheAddressItBinds) {
  const struct {
    const char* name;
    std::exception_ptr error;
  } cases[] = {
      {"null", nullptr},
      {"socket time-out, raised", raised()},
      {"illegal argument, raised again", raisedAgain()},
      {"api error", std::make_exception_ptr(TellovantApiException(404, std::string("none"), nullptr))},
      {"base after another base", std::make_exception_ptr(Tagged())},
      {"ambiguous std base", std::make_exception_ptr(Twice())},
      {"private base", std::make_exception_ptr(Hidden())},
      {"thrift error", std::make_exception_ptr(apache::thrift::transport::TTransportException("t"))},
      {"std error", std::make_exception_ptr(std::out_of_range("range"))},
      {"pointer", std::make_exception_ptr(static_cast<Throwable*>(nullptr))},
      {"int", std::make_exception_ptr(42)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(exceptionCast<std::exception>(c.error), caught<std::exception>(c.error));
    EXPECT_EQ(exceptionCast<Throwable>(c.error), caught<Throwable>(c.error));
    EXPECT_EQ(exceptionCast<RuntimeException>(c.error), caught<RuntimeException>(c.error));
    EXPECT_EQ(exceptionCast<IOException>(c.error), caught<IOException>(c.error));
    EXPECT_EQ(exceptionCast<IllegalStateException>(c.error), caught<IllegalStateException>(c.error));
    EXPECT_EQ(exceptionCast<TellovantException>(c.error), caught<TellovantException>(c.error));
    EXPECT_EQ(exceptionCast<TellovantApiException>(c.error), caught<TellovantApiException>(c.error));
    EXPECT_EQ(exceptionCast<Tag>(c.error), caught<Tag>(c.error));
    EXPECT_EQ(exceptionCast<std::runtime_error>(c.error), caught<std::runtime_error>(c.error));
  }
}

TEST(ExceptionCastTest, GivesTheStoredObjectItself) {
  const auto error = std::make_exception_ptr(Tagged());
  auto* state = exceptionCast<IllegalStateException>(error);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->message(), "tagged");
  EXPECT_EQ(exceptionCast<Tag>(error)->tag, 7);
  // Tag is the first base and shares the address of the whole object, while IllegalStateException
  // comes after it. A cast that returned the stored address without adjusting it would pass this
  // check and fail the next.
  EXPECT_EQ(static_cast<void*>(exceptionCast<Tagged>(error)), static_cast<void*>(exceptionCast<Tag>(error)));
  EXPECT_NE(static_cast<void*>(state), static_cast<void*>(exceptionCast<Tag>(error)));
}

}  // namespace
}  // namespace tellovant::sdk::internal::core::exception
