// What the operations of ThriftyCommunicationLayer share, for the source files that define them (one per
// feature): the pipeline that turns a Call into a stream (makeCall), and small builders of call bodies
// and reply mappers. Not for use outside the layer.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "sdk/internal/core/communication/core_session_repo_holder.h"
#include "sdk/internal/core/communication/thrifty_communication_layer.h"
#include "sdk/internal/core/communication/thrifty_methods.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/func/retry_func.h"
#include "sdk/internal/core/log/log.h"

namespace tellovant::sdk::internal::core::communication::pipeline {

namespace thrifty = generated::thrifty;

// The layer's logger ("Tellovant_ThriftyCommunicationLayer").
log::Log& logger();
// Whether debug lines are written, so that parameters and replies are formatted only then.
bool debugEnabled();
// The error's text form: a server-reported failure's own, else "class: message".
std::string errorText(const std::exception_ptr& error);
// A new policy per call, so its counters span all attempts of that one call: 3 time-out retries one
// second apart over up to 3 re-authentications of an expired session made by `sessionPolicies` (none
// when `reauthenticate` is false).
std::shared_ptr<func::RetryFunc> newCallRetryPolicy(bool reauthenticate,
                                                    func::InvalidSessionHandlerFunc::Factory& sessionPolicies);

// Whether a callable on the client gives the client's Answer<T> rather than a T.
template <class T, class F>
constexpr bool answers = std::is_same_v<std::invoke_result_t<F&, thrifty::OlvexSync&>, thrifty::Answer<T>>;

// A call body over a callable taking the client and giving the reply, or giving the client's answer
// (the reply or the server's error record, which call then raises and attempt passes on as a value).
template <class T, class F>
std::shared_ptr<OlvexFunction<T>> body(F f) {
  class Body final : public OlvexFunction<T> {
   public:
    explicit Body(F g) : f_(std::move(g)) {}

   protected:
    T callUnsafe(thrifty::OlvexSync& client) override {
      if constexpr (answers<T, F>) {
        return thrifty::resultOf(f_(client));
      } else {
        return f_(client);
      }
    }
    thrifty::Answer<T> answerUnsafe(thrifty::OlvexSync& client) override {
      if constexpr (answers<T, F>) {
        return f_(client);
      } else {
        return OlvexFunction<T>::answerUnsafe(client);
      }
    }

   private:
    F f_;
  };
  return std::make_shared<Body>(std::move(f));
}

template <class T, class U, class F>
std::shared_ptr<functional::Func1<T, U>> mapper(F f) {
  return functional::func1<T, U>(std::function<U(T)>(std::move(f)));
}

// A new mapper of type M, typed as the Func1 that Call::map takes.
template <class M>
std::shared_ptr<functional::Func1<typename M::ArgumentType, typename M::ResultType>> newMapper() {
  return std::make_shared<M>();
}

// A list mapper applying a new M to each element.
template <class M>
std::shared_ptr<functional::Func1<std::vector<typename M::ArgumentType>, std::vector<typename M::ResultType>>>
newListMapper() {
  return ThriftyCommunicationLayer::each(newMapper<M>());
}

inline std::optional<std::string> sessionIdOf(const CoreSessionRepoHolder& holder) {
  const auto repo = holder.get();
  if (!repo) return std::nullopt;
  return repo->getSessionId();
}

// What a body hands the client for a value it holds: the value itself, or the record a held pointer
// refers to.
template <class V>
const V& argument(const V& value) {
  return value;
}
template <class W>
const W& argument(const std::shared_ptr<W>& record) {
  return *record;
}

// The reply type of a client operation that gives R: R itself, or T for an Answer<T>.
template <class R>
struct ReplyOf {
  using type = R;
};
template <class T>
struct ReplyOf<thrifty::Answer<T>> {
  using type = T;
};

// A call body that calls `function` with the session id read when the body runs, followed by the held
// values. Every run sends the same held values. A function that answers (see body) keeps the server's
// error record a value on the way to attempt.
template <class R, class... Wire, class... Held>
std::shared_ptr<OlvexFunction<typename ReplyOf<R>::type>> sessionBody(
    std::shared_ptr<CoreSessionRepoHolder> holder, R (thrifty::OlvexSync::*function)(thrifty::Arg<std::string>, Wire...),
    Held... held) {
  return body<typename ReplyOf<R>::type>(
      [holder = std::move(holder), function, ... held = std::move(held)](thrifty::OlvexSync& client) {
        return (client.*function)(sessionIdOf(*holder), argument(held)...);
      });
}

}  // namespace tellovant::sdk::internal::core::communication::pipeline

namespace tellovant::sdk::internal::core::communication {

template <class R, class C>
ThriftyCommunicationLayer::Observable<C> ThriftyCommunicationLayer::makeCall(const Call<R, C>& call) const {
  using namespace pipeline;
  if (debugEnabled()) logger().debug("Calling %s with params: %s", call.getMethod(), call.getParams());
  auto description = std::make_shared<const Call<R, C>>(call);
  const bool reauthenticate = call.getMethod() != ThriftyMethods::AUTHENTICATE_SDK;
  // One attempt: the client, the call, the reply log, the mapping and the failure log. They run as plain
  // calls in one source, as the same steps chained on the immediate scheduler would run, without a
  // stream and a guard per step; the retry step re-runs the whole attempt.
  return Observable<C>::create([description, factory = olvexClientFactory_](const std::shared_ptr<functional::reactive::Subscriber<C>>& subscriber) {
           std::optional<C> value;
           std::exception_ptr error;
           try {
             const auto& function = description->getCall();
             if (!function) throw exception::NullPointerException(std::string("The call has no function"));
             // An error the server reports comes back as a value, passed on without a rethrow.
             auto outcome = function->attempt(createOlvexClient(*factory));
             if (auto* reported = std::get_if<std::exception_ptr>(&outcome)) {
               error = std::move(*reported);
             } else {
               R& reply = std::get<R>(outcome);
               if (debugEnabled()) logger().debug("Call to %s succeed, response: [%s]", description->getMethod(), reply);
               value.emplace(functional::reactive::detail::callFunc(description->getMapper(), std::move(reply)));
             }
           } catch (...) {
             error = std::current_exception();
           }
           if (error) {
             // The error's text is made only for a line that is written.
             if (!description->shouldSilentError(error)) {
               logger().error("Call to %s failed, error: %s", description->getMethod(), errorText(error));
             } else if (debugEnabled()) {
               logger().debug("Call to %s failed, error: %s", description->getMethod(), errorText(error));
             }
             subscriber->onError(error);
             return;
           }
           subscriber->onNext(std::move(*value));
           subscriber->onCompleted();
         })
      .retryWhen(newCallRetryPolicy(reauthenticate, *sessionPolicies_));
}

}  // namespace tellovant::sdk::internal::core::communication
