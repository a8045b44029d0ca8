// Lets every operator and subscription form take either a function object of the library (a
// std::shared_ptr to a Func1, VoidFunc1 or Action1 kind, such as a named ...Func step) or a plain
// callable such as a lambda. Internal to the stream library.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/internal/functional/reactive/action1.h"

namespace tellovant::sdk::internal::functional::reactive::detail {

template <class P>
struct IsSharedPtr : std::false_type {};
template <class E>
struct IsSharedPtr<std::shared_ptr<E>> : std::true_type {};
template <class P>
inline constexpr bool isSharedPtr = IsSharedPtr<std::remove_cvref_t<P>>::value;

// The Func1 base of a function kind, found through overload resolution on a pointer to it.
template <class A, class R>
Func1<A, R>* func1BaseOf(Func1<A, R>*);
template <class A>
Action1<A>* action1BaseOf(Action1<A>*);

template <class F>
struct Func1Parts;
template <class A, class R>
struct Func1Parts<Func1<A, R>> {
  using Argument = A;
  using Result = R;
};

// Calls a function object with an item of type Arg: converted to its argument type, or, for a step
// that takes no argument (a Func of Void), without it.
template <class A, class Arg>
A argumentFor(Arg&& item) {
  if constexpr (std::is_constructible_v<A, Arg&&>) {
    return A(std::forward<Arg>(item));
  } else {
    static_assert(std::is_same_v<A, Void>, "the function cannot take this stream's items");
    return Void{};
  }
}

[[noreturn]] inline void throwAbsentFunction() {
  throw core::exception::NullPointerException(std::string("The function of a stream step is null"));
}

template <class Arg, class R, class F>
class CallableFunc1 final : public Func1<Arg, R> {
 public:
  explicit CallableFunc1(F f) : f_(std::move(f)) {}
  R call(Arg argument) override { return f_(std::move(argument)); }

 private:
  F f_;
};

// A shared Func1<Arg, R> over `f`: the same object when it already is one, otherwise an adapter. A null
// function object is kept as a function that raises NullPointerException when called.
template <class Arg, class F>
auto asFunc1(F&& f) {
  using D = std::remove_cvref_t<F>;
  if constexpr (isSharedPtr<D>) {
    using Base = std::remove_pointer_t<decltype(func1BaseOf(std::declval<typename D::element_type*>()))>;
    using A = typename Func1Parts<Base>::Argument;
    using R = typename Func1Parts<Base>::Result;
    if constexpr (std::is_same_v<A, Arg>) {
      return std::shared_ptr<Func1<Arg, R>>(std::forward<F>(f));
    } else {
      auto call = [g = D(std::forward<F>(f))](Arg item) -> R {
        if (!g) throwAbsentFunction();
        // Through the base: a step's own call() hides the one-argument entry.
        Base& step = *g;
        return step.call(argumentFor<A>(std::move(item)));
      };
      return std::shared_ptr<Func1<Arg, R>>(std::make_shared<CallableFunc1<Arg, R, decltype(call)>>(std::move(call)));
    }
  } else {
    using R = std::decay_t<std::invoke_result_t<D&, Arg>>;
    return std::shared_ptr<Func1<Arg, R>>(std::make_shared<CallableFunc1<Arg, R, D>>(std::forward<F>(f)));
  }
}

// Calls a Func1 that may be null (a null one raises NullPointerException).
template <class Arg, class R>
R callFunc(const std::shared_ptr<Func1<Arg, R>>& f, Arg argument) {
  if (!f) throwAbsentFunction();
  return f->call(std::move(argument));
}

template <class Arg, class F>
class CallableAction1 final : public Action1<Arg> {
 public:
  explicit CallableAction1(F f) : f_(std::move(f)) {}
  void call(Arg argument) override { f_(std::move(argument)); }

 private:
  F f_;
};

// A shared Action1<Arg> over an Action1 kind or a callable. Null stays null.
template <class Arg, class F>
std::shared_ptr<Action1<Arg>> asAction1(F&& f) {
  using D = std::remove_cvref_t<F>;
  if constexpr (isSharedPtr<D>) {
    using Base = std::remove_pointer_t<decltype(action1BaseOf(std::declval<typename D::element_type*>()))>;
    static_assert(std::is_same_v<Base, Action1<Arg>>, "the action cannot take this stream's items");
    return std::shared_ptr<Action1<Arg>>(std::forward<F>(f));
  } else {
    return std::make_shared<CallableAction1<Arg, D>>(std::forward<F>(f));
  }
}

}  // namespace tellovant::sdk::internal::functional::reactive::detail
