// The step of Observable::retryWhen: passes items on; on an error it asks the retry function for a
// trigger stream, and every item of the trigger runs the source again through a fresh retrying copy of
// the stream (the origin) that shares the same retry function object, so counting policies keep
// counting and retries nest. The trigger's error ends the stream with that error; a trigger that
// completes without an item completes the stream. Re-runs start on the upstream's subscribe scheduler.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sdk/internal/functional/reactive/base_lifecycle_subscriber.h"
#include "sdk/internal/functional/reactive/function_adapters.h"

namespace tellovant::sdk::internal::functional::reactive {

template <class T>
class Observable;

template <class T, class U>
class RetryWhenSubscriber final : public BaseLifecycleSubscriber<T> {
 public:
  using RetryFunction = Func1<std::exception_ptr, Observable<U>>;
  using Origin = std::function<Observable<T>()>;

  static std::shared_ptr<RetryWhenSubscriber> create(std::shared_ptr<Scheduler> observeScheduler,
                                                     std::shared_ptr<Subscriber<T>> downstream,
                                                     std::shared_ptr<RetryFunction> retry, Origin origin,
                                                     std::shared_ptr<Scheduler> subscribeScheduler) {
    auto step = std::make_shared<RetryWhenSubscriber>(std::move(observeScheduler), downstream, std::move(retry),
                                                      std::move(origin), std::move(subscribeScheduler));
    step->setAsSubscription(downstream);
    return step;
  }

  RetryWhenSubscriber(std::shared_ptr<Scheduler> observeScheduler, std::shared_ptr<Subscriber<T>> downstream,
                      std::shared_ptr<RetryFunction> retry, Origin origin,
                      std::shared_ptr<Scheduler> subscribeScheduler)
      : BaseLifecycleSubscriber<T>(std::move(observeScheduler)),
        downstream_(std::move(downstream)),
        retry_(std::move(retry)),
        origin_(std::make_shared<Origin>(std::move(origin))),
        subscribeScheduler_(std::move(subscribeScheduler)) {}

 protected:
  void doOnNext(T item) override {
    if (auto downstream = this->read(downstream_)) downstream->onNext(std::move(item));
  }
  void doOnError(std::exception_ptr error) override {
    auto downstream = this->read(downstream_);
    auto origin = this->read(origin_);
    auto subscribeScheduler = this->read(subscribeScheduler_);
    if (!downstream || !origin || !subscribeScheduler) return;
    try {
      Observable<U> trigger = detail::callFunc(retry_, std::move(error));
      if (!trigger) throw core::exception::NullPointerException(std::string("retryWhen gave no stream"));
      trigger.observeOn(subscribeScheduler)
          .flatMap([origin](U) { return (*origin)(); })
          .subscribe(downstream);
    } catch (...) {
      downstream->onError(std::current_exception());
    }
  }
  void doOnCompleted() override {
    if (auto downstream = this->read(downstream_)) downstream->onCompleted();
  }
  void doOnFinish() override {
    this->drop(origin_);
    this->drop(downstream_);
    this->drop(subscribeScheduler_);
  }

 private:
  std::shared_ptr<Subscriber<T>> downstream_;
  const std::shared_ptr<RetryFunction> retry_;
  std::shared_ptr<Origin> origin_;
  std::shared_ptr<Scheduler> subscribeScheduler_;
};

}  // namespace tellovant::sdk::internal::functional::reactive
