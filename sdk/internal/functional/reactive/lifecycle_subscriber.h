// The guard around a plain Subscriber: the subscriber is called on the guard's observe scheduler, gets
// at most one terminal signal and is released after it.
#pragma once

#include <memory>

#include "sdk/internal/functional/reactive/base_lifecycle_subscriber.h"

namespace tellovant::sdk::internal::functional::reactive {

template <class T>
class LifecycleSubscriber final : public BaseLifecycleSubscriber<T> {
 public:
  // The guard of `subscriber`, delivering on `observeScheduler`.
  static std::shared_ptr<LifecycleSubscriber> create(std::shared_ptr<Scheduler> observeScheduler,
                                                     std::shared_ptr<Subscriber<T>> subscriber) {
    auto guard = std::make_shared<LifecycleSubscriber>(std::move(observeScheduler), subscriber);
    guard->setAsSubscription(subscriber);
    return guard;
  }

  LifecycleSubscriber(std::shared_ptr<Scheduler> observeScheduler, std::shared_ptr<Subscriber<T>> subscriber)
      : BaseLifecycleSubscriber<T>(std::move(observeScheduler)), subscriber_(std::move(subscriber)) {}

 protected:
  void doOnNext(T item) override {
    if (auto s = this->read(subscriber_)) s->onNext(std::move(item));
  }
  void doOnError(std::exception_ptr error) override {
    if (auto s = this->read(subscriber_)) s->onError(std::move(error));
  }
  void doOnCompleted() override {
    if (auto s = this->read(subscriber_)) s->onCompleted();
  }
  void doOnFinish() override { this->drop(subscriber_); }

 private:
  std::shared_ptr<Subscriber<T>> subscriber_;
};

}  // namespace tellovant::sdk::internal::functional::reactive
