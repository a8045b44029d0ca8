// The step of Observable::onErrorResumeNext: passes items on; on an error it subscribes the downstream
// to the stream the resume function gives, which feeds the downstream from then on. An error of the
// function (or a function that gives no stream) goes straight to the downstream.
#pragma once

#include <memory>
#include <string>

#include "sdk/internal/functional/reactive/base_lifecycle_subscriber.h"
#include "sdk/internal/functional/reactive/function_adapters.h"

namespace tellovant::sdk::internal::functional::reactive {

template <class T>
class Observable;

template <class T>
class OnErrorResumeNextSubscriber final : public BaseLifecycleSubscriber<T> {
 public:
  using ResumeFunc = Func1<std::exception_ptr, Observable<T>>;

  static std::shared_ptr<OnErrorResumeNextSubscriber> create(std::shared_ptr<Scheduler> observeScheduler,
                                                             std::shared_ptr<Subscriber<T>> downstream,
                                                             std::shared_ptr<ResumeFunc> resume) {
    auto step = std::make_shared<OnErrorResumeNextSubscriber>(std::move(observeScheduler), downstream,
                                                              std::move(resume));
    step->setAsSubscription(downstream);
    return step;
  }

  OnErrorResumeNextSubscriber(std::shared_ptr<Scheduler> observeScheduler,
                              std::shared_ptr<Subscriber<T>> downstream, std::shared_ptr<ResumeFunc> resume)
      : BaseLifecycleSubscriber<T>(std::move(observeScheduler)),
        downstream_(std::move(downstream)),
        resume_(std::move(resume)) {}

 protected:
  void doOnNext(T item) override {
    if (auto downstream = this->read(downstream_)) downstream->onNext(std::move(item));
  }
  void doOnError(std::exception_ptr error) override {
    auto downstream = this->read(downstream_);
    if (!downstream) return;
    try {
      Observable<T> next = detail::callFunc(resume_, std::move(error));
      if (!next) {
        throw core::exception::NullPointerException(std::string("onErrorResumeNext gave no stream"));
      }
      next.subscribe(downstream);
    } catch (...) {
      downstream->onError(std::current_exception());
    }
  }
  void doOnCompleted() override {
    if (auto downstream = this->read(downstream_)) downstream->onCompleted();
  }
  void doOnFinish() override { this->drop(downstream_); }

 private:
  std::shared_ptr<Subscriber<T>> downstream_;
  const std::shared_ptr<ResumeFunc> resume_;
};

}  // namespace tellovant::sdk::internal::functional::reactive
