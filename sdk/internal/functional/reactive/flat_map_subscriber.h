// The step of Observable::flatMap: maps each item to an inner stream and passes the items of every inner
// stream straight to the downstream. The downstream completes once the source and every inner stream
// started for its items have completed, and fails with the first error of any of them. An error of the
// mapping, or a mapping that gives no stream, becomes this step's own error.
//
// The active count stands for the source plus every accepted item whose inner stream has not completed.
// It is raised when the guard accepts an item, before the item's delivery is handed to the scheduler, so
// a deferring scheduler cannot let the source's completion overtake an item still waiting. The source's
// own signals are guarded separately, so nothing it sends after its completion or error is taken.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "sdk/internal/functional/reactive/base_lifecycle_subscriber.h"
#include "sdk/internal/functional/reactive/function_adapters.h"

namespace tellovant::sdk::internal::functional::reactive {

template <class T>
class Observable;

template <class T, class R>
class FlatMapSubscriber final : public BaseLifecycleSubscriber<T> {
 public:
  using Mapping = Func1<T, Observable<R>>;

  // Subscribed to one inner stream: items go straight to the downstream, the end of the inner stream
  // goes to the owning step. Plain (not guarded itself); the inner stream wraps it in a guard.
  class FlattenSubscriber final : public Subscriber<R> {
   public:
    FlattenSubscriber(std::shared_ptr<FlatMapSubscriber> owner, std::shared_ptr<Subscriber<R>> downstream)
        : owner_(std::move(owner)), downstream_(std::move(downstream)) {}

    void onNext(R item) override {
      if (auto downstream = current()) downstream->onNext(std::move(item));
    }
    void onError(std::exception_ptr error) override {
      owner_->innerFailed(std::move(error));
      release();
    }
    void onCompleted() override {
      owner_->innerCompleted();
      release();
    }

   private:
    std::shared_ptr<Subscriber<R>> current() {
      std::lock_guard guard(lock_);
      return downstream_;
    }
    void release() {
      std::shared_ptr<Subscriber<R>> released;
      std::lock_guard guard(lock_);
      std::swap(released, downstream_);
    }

    const std::shared_ptr<FlatMapSubscriber> owner_;
    std::mutex lock_;
    std::shared_ptr<Subscriber<R>> downstream_;
  };

  static std::shared_ptr<FlatMapSubscriber> create(std::shared_ptr<Scheduler> observeScheduler,
                                                   std::shared_ptr<Subscriber<R>> downstream,
                                                   std::shared_ptr<Mapping> mapping) {
    auto step = std::make_shared<FlatMapSubscriber>(std::move(observeScheduler), downstream, std::move(mapping));
    step->setAsSubscription(downstream);
    return step;
  }

  FlatMapSubscriber(std::shared_ptr<Scheduler> observeScheduler, std::shared_ptr<Subscriber<R>> downstream,
                    std::shared_ptr<Mapping> mapping)
      : BaseLifecycleSubscriber<T>(std::move(observeScheduler)),
        downstream_(std::move(downstream)),
        mapping_(std::move(mapping)) {}

  // The source's signals.
  void onNext(T item) override {
    if (sourceDone_.load() || this->checkCompleted()) return;
    active_.fetch_add(1);
    BaseLifecycleSubscriber<T>::onNext(std::move(item));
  }
  void onError(std::exception_ptr error) override {
    if (sourceDone_.exchange(true)) return;
    BaseLifecycleSubscriber<T>::onError(std::move(error));
  }
  // Not handed to the scheduler: lowers the count, and only the last one completes the guard.
  void onCompleted() override {
    if (sourceDone_.exchange(true)) return;
    innerCompleted();
  }

 protected:
  void doOnNext(T item) override {
    // Failed or cancelled while the item waited: start no further inner stream.
    if (this->checkCompleted()) return;
    auto downstream = this->read(downstream_);
    if (!downstream) return;
    try {
      Observable<R> inner = detail::callFunc(mapping_, std::move(item));
      if (!inner) throw core::exception::NullPointerException(std::string("flatMap gave no stream"));
      auto self = std::static_pointer_cast<FlatMapSubscriber>(this->shared_from_this());
      inner.subscribe(std::make_shared<FlattenSubscriber>(std::move(self), std::move(downstream)));
    } catch (...) {
      innerFailed(std::current_exception());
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
  // An error of an inner stream or of the mapping: the guard decides whether it is the terminal one.
  void innerFailed(std::exception_ptr error) { BaseLifecycleSubscriber<T>::onError(std::move(error)); }
  void innerCompleted() {
    if (active_.fetch_sub(1) == 1) BaseLifecycleSubscriber<T>::onCompleted();
  }

  std::shared_ptr<Subscriber<R>> downstream_;
  const std::shared_ptr<Mapping> mapping_;
  std::atomic<int32_t> active_{1};
  std::atomic<bool> sourceDone_{false};
};

}  // namespace tellovant::sdk::internal::functional::reactive
