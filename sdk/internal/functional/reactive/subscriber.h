// The consumer of a stream: any number of items, then at most one terminal signal (an error or the
// completion). Whether a kind may be called from several threads is up to that kind; the stream library
// wraps every subscriber it is given in a guard (BaseLifecycleSubscriber) that serialises delivery.
#pragma once

#include <exception>

namespace tellovant::sdk::internal::functional::reactive {

template <class T>
class BaseLifecycleSubscriber;

template <class T>
class Subscriber {
 public:
  virtual ~Subscriber() = default;

  // This subscriber as a guard, or null when it is not one (a cheaper question than a dynamic cast,
  // asked at every step of every subscription).
  virtual BaseLifecycleSubscriber<T>* asLifecycleSubscriber() { return nullptr; }

  // The next item; an item may be empty (streams of nothing carry Void items).
  virtual void onNext(T item) = 0;
  // The stream failed; terminal.
  virtual void onError(std::exception_ptr error) = 0;
  // The stream ended normally; terminal.
  virtual void onCompleted() = 0;
};

}  // namespace tellovant::sdk::internal::functional::reactive
