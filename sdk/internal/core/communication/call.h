// The description of one server call: its log name, the parameters its log line shows, the body that
// performs it on a client (reply type R), the mapper from the reply to the domain value (type C) and
// the rule that decides whether a server-reported failure is logged quietly. The pipeline
// (ThriftyCommunicationLayer) turns it into a stream. A Call is built on one thread and then only read.
//
//   auto call = Call<int32_t>::to(ThriftyMethods::GET_FRIENDS_COUNT).make(body);
//   auto mapped = Call<THPublicUser>::to(ThriftyMethods::GET_PUBLIC_USER).with(params).make(body).map(mapper);
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "sdk/internal/core/communication/olvex_function.h"
#include "sdk/internal/core/communication/params.h"
#include "sdk/internal/core/exception/exception_cast.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/tellovant_api_exception.h"

namespace tellovant::sdk::internal::core::communication {

// A test of a server-reported failure.
using ApiErrorPredicate = functional::Predicate<const TellovantApiException&>;

namespace detail {

template <class T>
class IdentityMapper final : public functional::Func1<T, T> {
 public:
  T call(T reply) override { return reply; }
};

class AlwaysTrue final : public ApiErrorPredicate {
 protected:
  bool test(const TellovantApiException&) override { return true; }
};

template <class T>
class VoidMapper final : public functional::Func1<T, functional::Void> {
 public:
  functional::Void call(T) override { return {}; }
};

inline std::shared_ptr<ApiErrorPredicate> alwaysSilent() {
  static const auto& predicate = *new std::shared_ptr<ApiErrorPredicate>(std::make_shared<AlwaysTrue>());  // never destroyed
  return predicate;
}

}  // namespace detail

template <class R, class C = R>
class Call {
 public:
  using Reply = R;
  using Result = C;

  // A new call named `method` with empty Params, no body, the identity mapper and the always-quiet rule.
  static Call to(std::string_view method)
    requires std::same_as<R, C>
  {
    return Call(std::string(method), std::make_shared<Params>(), nullptr,
                std::make_shared<detail::IdentityMapper<R>>(), detail::alwaysSilent());
  }

  // Sets the parameters; returns this call.
  Call& with(std::shared_ptr<Params> params) {
    params_ = std::move(params);
    return *this;
  }
  // Sets the body; returns this call.
  Call& make(std::shared_ptr<OlvexFunction<R>> function) {
    call_ = std::move(function);
    return *this;
  }
  // A new call with the same name, Params object and body, `mapper`, and the always-quiet rule again:
  // apply silentErrorIf after the last map.
  template <class C2>
  Call<R, C2> map(std::shared_ptr<functional::Func1<R, C2>> mapper) const {
    return Call<R, C2>(method_, params_, call_, std::move(mapper), detail::alwaysSilent());
  }
  // map with a mapper that gives the empty value for any reply.
  Call<R, functional::Void> asVoid() const {
    return map<functional::Void>(std::make_shared<detail::VoidMapper<R>>());
  }
  // Sets the quiet rule; returns this call.
  Call& silentErrorIf(std::shared_ptr<ApiErrorPredicate> silentError) {
    silentError_ = std::move(silentError);
    return *this;
  }

  const std::string& getMethod() const { return method_; }
  // The parameters' text forms, formatted now.
  Params::Map getParams() const { return params_->getMap(); }
  const std::shared_ptr<OlvexFunction<R>>& getCall() const { return call_; }
  const std::shared_ptr<functional::Func1<R, C>>& getMapper() const { return mapper_; }

  // True only for a TellovantApiException that the quiet rule accepts.
  bool shouldSilentError(const std::exception_ptr& error) const {
    const auto* apiError = exception::exceptionCast<TellovantApiException>(error);
    return apiError && silentError_ && silentError_->call(*apiError);
  }

 private:
  template <class, class>
  friend class Call;

  Call(std::string method, std::shared_ptr<Params> params, std::shared_ptr<OlvexFunction<R>> call,
       std::shared_ptr<functional::Func1<R, C>> mapper, std::shared_ptr<ApiErrorPredicate> silentError)
      : method_(std::move(method)), params_(std::move(params)), call_(std::move(call)), mapper_(std::move(mapper)),
        silentError_(std::move(silentError)) {}

  std::string method_;
  std::shared_ptr<Params> params_;
  std::shared_ptr<OlvexFunction<R>> call_;
  std::shared_ptr<functional::Func1<R, C>> mapper_;
  std::shared_ptr<ApiErrorPredicate> silentError_;
};

}  // namespace tellovant::sdk::internal::core::communication
