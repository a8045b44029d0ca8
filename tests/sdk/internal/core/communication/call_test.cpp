/*
 * Covers how a remote call is described and how its body is run. Call values are assembled step by
 * step, then asked for their parameters, mapper and verdict on quiet errors. Bodies that throw a
 * chosen error are then run against a client that is never used, showing how each kind of failure
 * reaches the caller: translated, unchanged or wrapped.
 */
#include "sdk/internal/core/communication/call.h"

#include <gtest/gtest.h>

#include <thrift/TApplicationException.h>

#include <memory>
#include <string>
#include <vector>

#include "sdk/internal/core/communication/thrifty_communication_layer.h"
#include "sdk/internal/core/communication/thrifty_methods.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/generated/thrifty/olvex_sync_client.h"

namespace tellovant::sdk::internal::core::communication {
namespace {

using functional::Func1;
using functional::func1;

// Packs a server-reported failure as an exception pointer. The first code is both the exception's
// own code and the first list entry, while the others appear only in the list: apiError(208,
// {102}) has code 208 and the list 208, 102.
std::exception_ptr apiError(int32_t firstCode, std::vector<int32_t> moreCodes = {}) {
  auto errors = std::make_shared<TellovantApiException::ApiErrors>();
  errors->push_back(std::make_shared<const TellovantApiException::ApiError>(firstCode, "m", std::nullopt));
  for (auto code : moreCodes) {
    errors->push_back(std::make_shared<const TellovantApiException::ApiError>(code, "m", std::nullopt));
  }
  return std::make_exception_ptr(TellovantApiException(firstCode, "m", errors));
}

TEST(CallTest, DefaultsAndBuilderKeepTheirValues) {
  auto params = Params::pair("limit", 10);
  params->plus("offset", 5).plus("limit", 11);  // a later value replaces an earlier one
  auto call = Call<int32_t>::to(ThriftyMethods::GET_FRIENDS).with(params);
  EXPECT_EQ(call.getMethod(), "getFriends");
  // Parameter values are held as text, so the integers 11 and 5 read back as strings.
  EXPECT_EQ(call.getParams(), (Params::Map{{"limit", "11"}, {"offset", "5"}}));
  EXPECT_EQ(call.getMapper()->call(42), 42);  // the identity mapper
  EXPECT_EQ(call.getCall(), nullptr);
  EXPECT_TRUE(Call<int32_t>::to("x").getParams().empty());
}

TEST(CallTest, OnlyServerReportedFailuresCanBeQuietAndMapResetsTheRule) {
  auto call = Call<int32_t>::to(ThriftyMethods::PROCESS_APP_OPEN);
  EXPECT_TRUE(call.shouldSilentError(apiError(204)));
  // Same code 204 as the server's error above, yet not quiet: the kind of exception decides, not
  // the number.
  EXPECT_FALSE(call.shouldSilentError(std::make_exception_ptr(TellovantException(204, "not from the server"))));
  EXPECT_FALSE(call.shouldSilentError(std::make_exception_ptr(exception::SocketTimeoutException(std::string("t")))));
  // A null pointer stands for no failure at all and is answered with false.
  EXPECT_FALSE(call.shouldSilentError(nullptr));

  // The rule applied after the last map holds; applied before, map brings back the always-true rule.
  auto after = call.map<std::string>(func1<int32_t, std::string>([](int32_t v) { return std::to_string(v); }))
                   .silentErrorIf(ThriftyCommunicationLayer::isNoReferrerMatch());
  EXPECT_TRUE(after.shouldSilentError(apiError(208, {102})));
  EXPECT_FALSE(after.shouldSilentError(apiError(204)));
  // asVoid counts as a map too, so it discards the rule set just before it, and 204, which that
  // rule refuses above, is quiet again.
  auto before = Call<int32_t>::to("y").silentErrorIf(ThriftyCommunicationLayer::isNoReferrerMatch()).asVoid();
  EXPECT_TRUE(before.shouldSilentError(apiError(204)));
}

TEST(CallTest, EachMapsEveryElementInOrder) {
  // Lifts a mapper for one element to a mapper for a whole vector; an empty vector stays empty.
  auto doubled = ThriftyCommunicationLayer::each<int, int>(func1<int, int>([](int v) { return 2 * v; }));
  EXPECT_EQ(doubled->call({1, 2, 3}), (std::vector<int>{2, 4, 6}));
  EXPECT_TRUE(doubled->call({}).empty());
}

// A body that raises what it is given.
template <class E>
class Raising final : public OlvexFunction<int32_t> {
 public:
  explicit Raising(E error) : error_(std::move(error)) {}

 protected:
  // Throws a copy with the static type E, so handlers see exactly that type and the stored error
  // stays intact.
  int32_t callUnsafe(generated::thrifty::OlvexSync&) override { throw error_; }

 private:
  E error_;
};

// Runs a raising body and returns whatever escapes as a pointer, so a test can inspect the type,
// message and cause instead of only noting that something was thrown. A null result means that
// nothing was thrown.
template <class E>
std::exception_ptr failureOf(E error, const std::shared_ptr<generated::thrifty::OlvexSync>& client) {
  try {
    Raising<E>(std::move(error)).call(client);
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

TEST(OlvexFunctionTest, TranslatesFailuresByKind) {
  // The bodies above never use their client; one over an empty memory buffer will do.
  using generated::thrifty::OlvexSyncClient;
  auto client = std::make_shared<OlvexSyncClient>(std::make_shared<OlvexSyncClient::Protocol>(
      std::make_shared<apache::thrift::transport::TMemoryBuffer>()));

  // The server's own error record: its InvalidSession code comes out as SDK code 202 inside an API
  // exception.
  generated::thrifty::THErrors errors;
  generated::thrifty::THError invalid;
  invalid.errorCode = generated::thrifty::THErrorCode::InvalidSession;
  errors.errors = std::vector<generated::thrifty::THError>{invalid};
  auto adapted = TellovantExceptionPtr::from(failureOf(errors, client));
  ASSERT_TRUE(adapted);
  EXPECT_EQ(adapted->getErrorCode(), 202);
  EXPECT_NE(dynamic_cast<const TellovantApiException*>(adapted.get()), nullptr);

  // Timeouts and null-value errors keep their own types, unlike the plain I/O error further down.
  auto timeout = failureOf(exception::SocketTimeoutException(std::string("read")), client);
  EXPECT_NE(dynamic_cast<exception::SocketTimeoutException*>(exception::asThrowable(timeout)), nullptr);
  auto npe = failureOf(exception::NullPointerException(std::string("sessionId")), client);
  EXPECT_NE(dynamic_cast<exception::NullPointerException*>(exception::asThrowable(npe)), nullptr);
  auto thrift = failureOf(apache::thrift::TApplicationException(apache::thrift::TApplicationException::MISSING_RESULT,
                                                                "Missing result"),
                          client);
  EXPECT_EQ(exception::messageOf(thrift), "Missing result");
  EXPECT_EQ(exception::asThrowable(thrift), nullptr);  // passed unchanged

  // An I/O error is wrapped in a runtime error carrying it as cause and its description as message.
  auto io = failureOf(exception::IOException(std::string("connection refused")), client);
  auto* wrapped = exception::asThrowable(io);
  ASSERT_NE(wrapped, nullptr);
  // typeid compares the exact type, where a dynamic_cast would also accept a subclass of
  // RuntimeException.
  EXPECT_EQ(typeid(*wrapped), typeid(exception::RuntimeException));
  EXPECT_EQ(wrapped->message(), "connection refused");
  EXPECT_NE(dynamic_cast<exception::IOException*>(exception::asThrowable(wrapped->cause())), nullptr);

  // attempt hands the server's error over as a value, the same error call raises; the rest it raises.
  auto outcome = Raising<generated::thrifty::THErrors>(errors).attempt(client);
  // Index 1 is the error alternative. The assertion stops the test here, since std::get<1> below
  // would throw if a result were held instead.
  ASSERT_EQ(outcome.index(), 1u);
  auto carried = TellovantExceptionPtr::from(std::get<1>(outcome));
  ASSERT_TRUE(carried);
  // The two runs are compared by type, code and message, not by pointer, because each run starts
  // from its own thrown error.
  EXPECT_EQ(typeid(*carried), typeid(*adapted));
  EXPECT_EQ(carried->getErrorCode(), adapted->getErrorCode());
  EXPECT_EQ(carried->message(), adapted->message());
  EXPECT_THROW(Raising<exception::SocketTimeoutException>(exception::SocketTimeoutException(std::string("read")))
                   .attempt(client),
               exception::SocketTimeoutException);
  EXPECT_THROW(Raising<exception::IOException>(exception::IOException(std::string("refused"))).attempt(client),
               exception::RuntimeException);
}

}  // namespace
}  // namespace tellovant::sdk::internal::core::communication
