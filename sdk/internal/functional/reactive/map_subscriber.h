// The step of Observable::map: applies the mapping to each item and passes the result on. An error of
// the mapping becomes this step's own error, so it reaches the downstream as the stream's error.
#pragma once

#include <memory>

#include "sdk/internal/functional/reactive/base_lifecycle_subscriber.h"
#include "sdk/internal/functional/reactive/function_adapters.h"

namespace tellovant::sdk::internal::functional::reactive {

// Sits between a source and a downstream that may take another item type. The source's signals
// enter through the base class, which hands them to the doOn methods here; these forward to the
// downstream until doOnFinish drops it.
template <class T, class R>
class MapSubscriber final : public BaseLifecycleSubscriber<T> {
 public:
  static std::shared_ptr<MapSubscriber> create(std::shared_ptr<Scheduler> observeScheduler,
                                               std::shared_ptr<Subscriber<R>> downstream,
                                               std::shared_ptr<Func1<T, R>> mapping) {
    auto step = std::make_shared<MapSubscriber>(std::move(observeScheduler), downstream, std::move(mapping));
    // The line above copies the downstream instead of moving it, because it is still needed here.
    step->setAsSubscription(downstream);
    return step;
  }

  MapSubscriber(std::shared_ptr<Scheduler> observeScheduler, std::shared_ptr<Subscriber<R>> downstream,
                std::shared_ptr<Func1<T, R>> mapping)
      : BaseLifecycleSubscriber<T>(std::move(observeScheduler)),
        downstream_(std::move(downstream)),
        mapping_(std::move(mapping)) {}

 protected:
  void doOnNext(T item) override {
    // Null once doOnFinish has run; the item is then discarded without calling the mapping.
    auto downstream = this->read(downstream_);
    if (!downstream) return;
    try {
      downstream->onNext(detail::callFunc(mapping_, std::move(item)));
    } catch (...) {
      // Reached for a null mapping too, since callFunc throws for it, and for anything the
      // downstream's onNext throws. Calling onError and not doOnError sends the error through the
      // guard, so it counts as the terminal signal.
      this->onError(std::current_exception());
    }
  }
  void doOnError(std::exception_ptr error) override {
    if (auto downstream = this->read(downstream_)) downstream->onError(std::move(error));
  }
  void doOnCompleted() override {
    if (auto downstream = this->read(downstream_)) downstream->onCompleted();
  }
  void doOnFinish() override { this->drop(downstream_); }

 private:
  std::shared_ptr<Subscriber<R>> downstream_;
  const std::shared_ptr<Func1<T, R>> mapping_;
};

}  // namespace tellovant::sdk::internal::functional::reactive
