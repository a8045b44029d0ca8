// The guard in front of every step of a chain. It lets exactly one terminal signal through (even when
// signals race from several threads), drops everything after it, and hands each accepted signal to its
// observe scheduler as one delivery task. After the terminal delivery it cleans up: it drops its
// scheduler and its downstream and asks the subscriber above it (held weakly) to cancel.
// Kinds implement doOnNext, doOnError, doOnCompleted and doOnFinish. An error raised by doOnNext is
// written to the error stream and the subscriber stays active; an error raised by the terminal delivery
// is written there too and clean-up runs regardless. Create kinds with std::make_shared only.
#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

#include "sdk/internal/functional/func1.h"
#include "sdk/internal/functional/reactive/error_stream.h"
#include "sdk/internal/functional/reactive/scheduler.h"
#include "sdk/internal/functional/reactive/subscriber.h"
#include "sdk/internal/functional/reactive/subscription.h"
#include "sdk/internal/functional/reactive/sync_scheduler.h"

namespace tellovant::sdk::internal::functional::reactive {

namespace detail {

// Runs `task` on `scheduler`; the immediate scheduler runs it as a plain call, without a task object.
template <class F>
void dispatch(const std::shared_ptr<Scheduler>& scheduler, F&& task) {
  if (scheduler.get() == SyncScheduler::INSTANCE().get()) {
    task();
    return;
  }
  scheduler->perform(voidFunc(std::forward<F>(task)));
}

}  // namespace detail

template <class T>
class BaseLifecycleSubscriber : public Subscriber<T>,
                                public Subscription,
                                public std::enable_shared_from_this<BaseLifecycleSubscriber<T>> {
 public:
  BaseLifecycleSubscriber(const BaseLifecycleSubscriber&) = delete;
  BaseLifecycleSubscriber& operator=(const BaseLifecycleSubscriber&) = delete;

  // Hands a delivery of the item to the observe scheduler unless a terminal signal was accepted.
  void onNext(T item) override {
    if (checkCompleted()) return;
    deliver([self = this->shared_from_this(), item = std::move(item)]() mutable {
      try {
        self->doOnNext(std::move(item));
      } catch (...) {
        ErrorStream::write(std::current_exception());
      }
    });
  }

  // The first terminal signal (or cancel) wins; a later one is dropped.
  void onError(std::exception_ptr error) override {
    if (checkCompletedAndComplete()) return;
    deliver([self = this->shared_from_this(), error = std::move(error)] {
      try {
        self->doOnError(error);
      } catch (...) {
        ErrorStream::write(std::current_exception(), error);
      }
      self->cleanUp();
    });
  }

  void onCompleted() override {
    if (checkCompletedAndComplete()) return;
    deliver([self = this->shared_from_this()] {
      try {
        self->doOnCompleted();
      } catch (...) {
        ErrorStream::write(std::current_exception());
      }
      self->cleanUp();
    });
  }

  // Stops delivery. A subscriber still active when cancelled also cleans up at once, which passes the
  // cancel further up and releases its downstream; one that already accepted a terminal signal cleans
  // up after that signal's delivery.
  void cancel() override {
    if (!checkCompletedAndComplete()) cleanUp();
  }

  BaseLifecycleSubscriber<T>* asLifecycleSubscriber() final { return this; }

  // When `downstream` is itself a guard, records this subscriber as its upstream subscription.
  template <class D>
  void setAsSubscription(const std::shared_ptr<Subscriber<D>>& downstream) {
    if (BaseLifecycleSubscriber<D>* guarded = downstream ? downstream->asLifecycleSubscriber() : nullptr) {
      guarded->setSubscription(this->weak_from_this());
    }
  }

  // Whether a terminal signal was accepted or the subscriber was cancelled.
  bool checkCompleted() const { return completed_.load(); }

 protected:
  explicit BaseLifecycleSubscriber(std::shared_ptr<Scheduler> observeScheduler)
      : observeScheduler_(std::move(observeScheduler)) {}

  virtual void doOnNext(T item) = 0;
  virtual void doOnError(std::exception_ptr error) = 0;
  virtual void doOnCompleted() = 0;
  // Drops the references the kind holds (its downstream, at least).
  virtual void doOnFinish() = 0;

  // Sets the completed flag and returns its previous value.
  bool checkCompletedAndComplete() { return completed_.exchange(true); }

  // A copy of a field that clean-up may drop concurrently, and the drop itself.
  template <class P>
  P read(const P& field) const {
    std::lock_guard guard(lock_);
    return field;
  }
  template <class P>
  void drop(P& field) {
    P released;
    {
      std::lock_guard guard(lock_);
      std::swap(released, field);
    }
  }

 private:
  template <class>
  friend class BaseLifecycleSubscriber;

  void setSubscription(std::weak_ptr<Subscription> upstream) {
    std::lock_guard guard(lock_);
    subscription_ = std::move(upstream);
  }

  template <class F>
  void deliver(F&& task) {
    // A finished subscriber has no scheduler left; what reaches it then is dropped.
    if (auto scheduler = read(observeScheduler_)) detail::dispatch(scheduler, std::forward<F>(task));
  }

  // Safe to run more than once: a second run finds nothing to drop and no upstream to cancel.
  void cleanUp() {
    drop(observeScheduler_);
    unsubscribe();
    doOnFinish();
  }

  void unsubscribe() {
    std::shared_ptr<Subscription> upstream;
    {
      std::lock_guard guard(lock_);
      upstream = subscription_.lock();
      subscription_.reset();
    }
    if (upstream) upstream->cancel();
  }

  std::atomic<bool> completed_{false};
  mutable std::mutex lock_;
  std::weak_ptr<Subscription> subscription_;
  std::shared_ptr<Scheduler> observeScheduler_;
};

}  // namespace tellovant::sdk::internal::functional::reactive
