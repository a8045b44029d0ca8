// The stand-in for the platform's object runtime. An object belongs to a class, and a class answers
// messages through a table of selectors (method names) to implementations, inherited from its
// superclass, which can be looked up, added and exchanged while the program runs: the way a library
// attaches behaviour to an app's classes without the app's code. An implementation receives the
// receiver and the selector first, then the message's arguments. A selector's C++ signature travels
// with its name (Selector<R(A...)>); a message sent with a signature other than the implementation's
// raises std::logic_error, as does a message the receiver does not answer.
//
//   constexpr Selector<int(int)> twice{"twice:"};
//   auto type = Class::allocate("Doubler");
//   type->addMethod(twice, [](Object&, std::string_view, int value) { return 2 * value; });
//   Object doubler(type);
//   doubler.send(twice, 21);  // 42
//
// Thread-safe: each class guards its table with its own lock; implementations run outside it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace tellovant::hostkit {

class Object;

// A method's name with its signature: what it returns and takes after the receiver and the selector.
template <class Signature>
struct Selector;

template <class R, class... A>
struct Selector<R(A...)> {
  // The implementation's form: receiver, selector name, arguments.
  using Function = std::function<R(Object& self, std::string_view selector, A... arguments)>;
  std::string_view name;
};

// An implementation with its signature erased; what a class keeps under a selector.
class Implementation {
 public:
  virtual ~Implementation() = default;
};

template <class Function>
class TypedImplementation final : public Implementation {
 public:
  explicit TypedImplementation(Function body) : function(std::move(body)) {}
  const Function function;
};

// A message the receiver does not answer, or answers with another signature.
class UnrecognizedSelectorException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class Class {
 public:
  using ImplementationPtr = std::shared_ptr<const Implementation>;

  // A new class named `name`, inheriting the methods of `superclass` (none when null).
  static std::shared_ptr<Class> allocate(std::string name, std::shared_ptr<Class> superclass = nullptr);

  Class(const Class&) = delete;
  Class& operator=(const Class&) = delete;

  const std::string& name() const { return name_; }
  const std::shared_ptr<Class>& superclass() const { return superclass_; }
  // Whether this class is `other` or inherits from it.
  bool isSubclassOfClass(const Class& other) const;

  // The implementation the class runs for `selector`, its own or inherited; null when it has none.
  ImplementationPtr instanceMethod(std::string_view selector) const;
  bool instancesRespondToSelector(std::string_view selector) const { return instanceMethod(selector) != nullptr; }

  // Adds `implementation` (not null) under `selector` unless the class itself already has a method
  // there, and answers whether it did; an inherited method is overridden.
  bool addMethod(std::string_view selector, ImplementationPtr implementation);
  template <class R, class... A>
  bool addMethod(const Selector<R(A...)>& selector, typename Selector<R(A...)>::Function function) {
    return addMethod(selector.name, makeImplementation<R, A...>(std::move(function)));
  }
  // Swaps what the class runs for the two selectors. A method the class inherits is first made its own,
  // so the superclass keeps its table. Raises std::logic_error when either selector has no method.
  void exchangeImplementations(std::string_view first, std::string_view second);

  // A value kept with the class under `key`, for code that adds methods and needs state of its own;
  // null when none is set. Setting null removes it.
  std::shared_ptr<void> associatedObject(const void* key) const;
  void setAssociatedObject(const void* key, std::shared_ptr<void> value);

  template <class R, class... A>
  static ImplementationPtr makeImplementation(typename Selector<R(A...)>::Function function) {
    if (!function) throw std::invalid_argument("an implementation needs a function");
    return std::make_shared<TypedImplementation<typename Selector<R(A...)>::Function>>(std::move(function));
  }

 private:
  Class(std::string name, std::shared_ptr<Class> superclass)
      : name_(std::move(name)), superclass_(std::move(superclass)) {}

  const std::string name_;
  const std::shared_ptr<Class> superclass_;
  mutable std::mutex lock_;
  std::map<std::string, ImplementationPtr, std::less<>> methods_;  // guarded by lock_
  std::map<const void*, std::shared_ptr<void>> associated_;       // guarded by lock_
};

class Object {
 public:
  // An instance of `type` (not null).
  explicit Object(std::shared_ptr<Class> type);
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<Class>& getClass() const { return class_; }
  bool respondsToSelector(std::string_view selector) const { return class_->instancesRespondToSelector(selector); }
  bool isKindOfClass(const Class& type) const { return class_->isSubclassOfClass(type); }

  // Runs the class's implementation of `selector` with this object and `arguments`; raises
  // UnrecognizedSelectorException when there is none or its signature differs.
  template <class R, class... A, class... Args>
  R send(const Selector<R(A...)>& selector, Args&&... arguments) {
    using Function = typename Selector<R(A...)>::Function;
    const auto implementation = class_->instanceMethod(selector.name);
    const auto* typed = dynamic_cast<const TypedImplementation<Function>*>(implementation.get());
    if (!typed) throwUnrecognized(selector.name, implementation != nullptr);
    return typed->function(*this, selector.name, std::forward<Args>(arguments)...);
  }

 private:
  [[noreturn]] void throwUnrecognized(std::string_view selector, bool otherSignature) const;

  const std::shared_ptr<Class> class_;
};

}  // namespace tellovant::hostkit
