// The one-argument function, root of every pipeline step, mapper, operator argument and retry policy,
// with the adapters that let a step be written with fewer arguments or without a result. Steps hold
// no state of their own here; whether a concrete step may run on several threads is up to that step.
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace tellovant::sdk::internal::functional {

// The absent result of a step that gives no value.
struct Void {
  friend bool operator==(Void, Void) { return true; }
};

template <class T, class R>
class Func1 {
 public:
  using ArgumentType = T;
  using ResultType = R;

  virtual ~Func1() = default;
  virtual R call(T argument) = 0;
};

// A step that ignores its argument; usable as a Func1 of any argument type T.
template <class R, class T = Void>
class Func : public Func1<T, R> {
 public:
  R call(T) final { return call(); }
  virtual R call() = 0;
};

// A step without a result: call runs callVoid once and returns the absent value.
template <class T>
class VoidFunc1 : public Func1<T, Void> {
 public:
  Void call(T argument) final {
    callVoid(std::move(argument));
    return Void{};
  }
  virtual void callVoid(T argument) = 0;
};

// A step without argument or result.
template <class T = Void>
class VoidFunc : public VoidFunc1<T> {
 public:
  void callVoid(T) final { callVoid(); }
  virtual void callVoid() = 0;
};

// A test of a value; call gives the truth value of test, never an absent one.
template <class T>
class Predicate : public Func1<T, bool> {
 public:
  bool call(T argument) override { return test(std::move(argument)); }

 protected:
  virtual bool test(T argument) = 0;
};

// A Func1 made from a callable, for steps too small to deserve a class.
template <class T, class R>
std::shared_ptr<Func1<T, R>> func1(std::function<R(T)> body) {
  class Lambda final : public Func1<T, R> {
   public:
    explicit Lambda(std::function<R(T)> f) : f_(std::move(f)) {}
    R call(T argument) override { return f_(std::move(argument)); }

   private:
    std::function<R(T)> f_;
  };
  return std::make_shared<Lambda>(std::move(body));
}

// A VoidFunc made from a callable without arguments, such as the tasks handed to a scheduler.
template <class F>
std::shared_ptr<VoidFunc<>> voidFunc(F body) {
  class Lambda final : public VoidFunc<> {
   public:
    explicit Lambda(F f) : f_(std::move(f)) {}
    void callVoid() override { f_(); }

   private:
    F f_;
  };
  return std::make_shared<Lambda>(std::move(body));
}

}  // namespace tellovant::sdk::internal::functional
