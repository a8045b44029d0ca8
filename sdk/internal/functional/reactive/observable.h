// A minimal push-based stream, the building block of every operation of the SDK. Nothing runs until the
// stream is subscribed; then its source (the on-subscribe action) pushes items into the subscriber and
// ends with an error or the completion, and each step of the chain passes them on. A stream normally
// carries one item (the result of one server call or local step) and then completes.
//
// Observable is a cheap value handle to an immutable stream; a default-made handle is the absent stream
// (false in a boolean context), which a step that must give a stream may not return. Operators return a
// new stream and keep their upstream alive. The source starts on the subscribe scheduler and subscribers
// are called on the observe scheduler; both are the immediate scheduler unless observeOn/subscribeOn
// say otherwise. Every signal passes a guard (BaseLifecycleSubscriber) that lets one terminal signal
// through and drops everything after it. A handle may be used from any thread.
//
// Functions given to operators may be a std::shared_ptr to a function kind (Func1, a ...Func step class,
// VoidFunc1, Action1) or any callable. An error a function raises becomes the stream's error.
#pragma once

#include <chrono>
#include <concepts>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/sleeper.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/internal/functional/reactive/action1.h"
#include "sdk/internal/functional/reactive/base_lifecycle_subscriber.h"
#include "sdk/internal/functional/reactive/empty_action.h"
#include "sdk/internal/functional/reactive/error_stream.h"
#include "sdk/internal/functional/reactive/flat_map_subscriber.h"
#include "sdk/internal/functional/reactive/function_adapters.h"
#include "sdk/internal/functional/reactive/lifecycle_subscriber.h"
#include "sdk/internal/functional/reactive/map_subscriber.h"
#include "sdk/internal/functional/reactive/on_error_resume_next_subscriber.h"
#include "sdk/internal/functional/reactive/retry_when_subscriber.h"
#include "sdk/internal/functional/reactive/schedulers.h"
#include "sdk/internal/functional/reactive/subscriber.h"

namespace tellovant::sdk::internal::functional::reactive {

template <class T>
class Observable;

namespace detail {

template <class O>
struct ObservableItem {};
template <class T>
struct ObservableItem<Observable<T>> {
  using Type = T;
};

template <class P, class T>
concept SubscriberPtr =
    isSharedPtr<P> && std::derived_from<typename std::remove_cvref_t<P>::element_type, Subscriber<T>>;

template <class T>
std::exception_ptr absentErrorOr(std::exception_ptr error) {
  if (error) return error;
  return std::make_exception_ptr(core::exception::NullPointerException(std::string("error can not be null")));
}

}  // namespace detail

template <class T>
class Observable {
 public:
  using ItemType = T;
  // The source: run once per subscription with the guarded subscriber of that subscription.
  using OnSubscribe = VoidFunc1<std::shared_ptr<Subscriber<T>>>;

  // The absent stream.
  Observable() = default;
  explicit operator bool() const { return state_ != nullptr; }

  // --- Factories -------------------------------------------------------------------------------------

  // A stream over `onSubscribe` (a std::shared_ptr to an OnSubscribe kind, or a callable taking the
  // subscriber), on the immediate schedulers. The action may signal at once or later from any thread,
  // one thread at a time. An error it raises reaches the subscriber as onError unless a terminal signal
  // was accepted first.
  template <class F>
  static Observable create(F&& onSubscribe) {
    return Observable(asOnSubscribe(std::forward<F>(onSubscribe)), Schedulers::immediate(),
                      Schedulers::immediate());
  }

  // One item, then the completion.
  static Observable just(T value) {
    return create([value = std::move(value)](const std::shared_ptr<Subscriber<T>>& subscriber) {
      subscriber->onNext(value);
      subscriber->onCompleted();
    });
  }
  // The stream of nothing: one empty item, then the completion.
  static Observable just()
    requires std::default_initializable<T>
  {
    return just(T{});
  }
  // Each item in order, then the completion; no items gives the completion alone.
  static Observable from(std::vector<T> items) {
    return create([items = std::move(items)](const std::shared_ptr<Subscriber<T>>& subscriber) {
      for (const auto& item : items) subscriber->onNext(item);
      subscriber->onCompleted();
    });
  }
  static Observable from(std::initializer_list<T> items) { return from(std::vector<T>(items)); }
  // The completion only.
  static Observable empty() {
    return create([](const std::shared_ptr<Subscriber<T>>& subscriber) { subscriber->onCompleted(); });
  }
  // The error only. A null error is delivered as a NullPointerException.
  static Observable error(std::exception_ptr error) {
    return create([error = detail::absentErrorOr<T>(std::move(error))](
                      const std::shared_ptr<Subscriber<T>>& subscriber) { subscriber->onError(error); });
  }
  // Waits `count` units (converted to whole milliseconds) on the thread that runs the source, through
  // the default Sleeper, then gives one empty item and the completion.
  static Observable timer(int64_t count, core::util::TimeUnit unit)
    requires std::same_as<T, Void>
  {
    const std::chrono::milliseconds delay(core::util::toMillis(count, unit));
    return create([delay](const std::shared_ptr<Subscriber<T>>& subscriber) {
      core::util::Sleeper::getDefault()->sleep(delay);
      subscriber->onNext(Void{});
      subscriber->onCompleted();
    });
  }

  // --- Subscription ----------------------------------------------------------------------------------

  // The core form. Hands the start to the subscribe scheduler and returns once that has taken it (with
  // the immediate scheduler, after the whole source has run). A subscriber that is not a guard is wrapped
  // in one that calls it on the observe scheduler. The stream keeps its schedulers and may be subscribed
  // again; each subscription runs the source anew. Raises NullPointerException for a null subscriber and
  // IllegalStateException for a stream used up by an action form.
  template <detail::SubscriberPtr<T> S>
  void subscribe(S&& subscriber) const {
    subscribeSubscriber(std::shared_ptr<Subscriber<T>>(std::forward<S>(subscriber)));
  }

  // The action forms: items go to `onNext` and the error to `onError` (an Action1 kind or a callable),
  // called on the observe scheduler. A completion without an item reports nothing. When the stream has
  // ended, its observe scheduler and then its subscribe scheduler are shut down and the stream drops
  // both: it is used up and must not be subscribed again.
  template <class N, class E>
  void subscribe(N&& onNext, E&& onError) const {
    subscribeActions(detail::asAction1<T>(std::forward<N>(onNext)),
                     detail::asAction1<std::exception_ptr>(std::forward<E>(onError)));
  }
  // Errors are dropped silently.
  template <class N>
    requires(!detail::SubscriberPtr<N, T>)
  void subscribe(N&& onNext) const {
    subscribe(std::forward<N>(onNext), std::make_shared<EmptyAction<std::exception_ptr>>());
  }
  void subscribe() const { subscribe(std::make_shared<EmptyAction<T>>()); }

  // --- Operators ------------------------------------------------------------------------------------

  // Each item mapped by `mapping` (T -> R).
  template <class F>
  auto map(F&& mapping) const {
    auto f = detail::asFunc1<T>(std::forward<F>(mapping));
    using R = typename decltype(f)::element_type::ResultType;
    return mapWith<R>(std::move(f));
  }

  // Each item mapped to an inner stream (T -> Observable<R>) whose items are passed on. Completes when
  // the source and every inner stream have completed; fails with the first error of any of them. A
  // mapping that gives the absent stream fails with NullPointerException.
  template <class F>
  auto flatMap(F&& mapping) const {
    auto f = detail::asFunc1<T>(std::forward<F>(mapping));
    using R = typename detail::ObservableItem<typename decltype(f)::element_type::ResultType>::Type;
    Observable source = checked();
    return Observable<R>::create(
        [source, f](const std::shared_ptr<Subscriber<R>>& downstream) {
          source.subscribeSubscriber(FlatMapSubscriber<T, R>::create(source.observeScheduler(), downstream, f));
        });
  }

  // On an error, continues with the stream `resume` gives for it (std::exception_ptr -> Observable<T>).
  // Items passed before the error stay delivered. An error of `resume`, or the absent stream, reaches
  // the subscriber instead.
  template <class F>
  Observable onErrorResumeNext(F&& resume) const {
    auto f = detail::asFunc1<std::exception_ptr>(std::forward<F>(resume));
    Observable source = checked();
    return create([source, f](const std::shared_ptr<Subscriber<T>>& downstream) {
      source.subscribeSubscriber(
          OnErrorResumeNextSubscriber<T>::create(source.observeScheduler(), downstream, f));
    });
  }

  // On an error, asks `retry` (std::exception_ptr -> Observable<U>) for a trigger: each trigger item runs
  // the source once more, with the same `retry` object for every subscription and retry of the stream
  // made here; a trigger error ends the stream with it; a trigger that completes without an item
  // completes the stream. `retry` runs where the upstream delivers its error; re-runs start on the
  // upstream's subscribe scheduler.
  template <class F>
  Observable retryWhen(F&& retry) const {
    return retryWith(detail::asFunc1<std::exception_ptr>(std::forward<F>(retry)));
  }

  // A stream of nothing with one empty item per item.
  Observable<Void> asVoid() const {
    return map([](const T&) { return Void{}; });
  }

  // The same stream delivering to its subscriber (and to the step of any operator applied to the result)
  // on `scheduler`. A null scheduler is a NullPointerException.
  Observable observeOn(std::shared_ptr<Scheduler> scheduler) const {
    const State& state = *checked().state_;
    return Observable(state.onSubscribe, checkedScheduler(std::move(scheduler)), subscribeScheduler());
  }
  // The same stream started on `scheduler`, and with it every immediate step above. A null scheduler is
  // a NullPointerException.
  Observable subscribeOn(std::shared_ptr<Scheduler> scheduler) const {
    const State& state = *checked().state_;
    return Observable(state.onSubscribe, observeScheduler(), checkedScheduler(std::move(scheduler)));
  }

  // The schedulers; null once an action-form subscription has ended.
  std::shared_ptr<Scheduler> observeScheduler() const {
    const State& state = *checked().state_;
    std::lock_guard guard(state.lock);
    return state.observeScheduler;
  }
  std::shared_ptr<Scheduler> subscribeScheduler() const {
    const State& state = *checked().state_;
    std::lock_guard guard(state.lock);
    return state.subscribeScheduler;
  }

 private:
  template <class>
  friend class Observable;

  struct State {
    State(std::shared_ptr<OnSubscribe> action, std::shared_ptr<Scheduler> observe,
          std::shared_ptr<Scheduler> subscribe)
        : onSubscribe(std::move(action)), observeScheduler(std::move(observe)),
          subscribeScheduler(std::move(subscribe)) {}

    const std::shared_ptr<OnSubscribe> onSubscribe;
    mutable std::mutex lock;
    std::shared_ptr<Scheduler> observeScheduler;
    std::shared_ptr<Scheduler> subscribeScheduler;
  };

  template <class F>
  class CallableOnSubscribe final : public OnSubscribe {
   public:
    explicit CallableOnSubscribe(F f) : f_(std::move(f)) {}
    void callVoid(std::shared_ptr<Subscriber<T>> subscriber) override { f_(std::move(subscriber)); }

   private:
    F f_;
  };

  // The terminal subscriber of the action forms.
  class ActionSubscriber final : public Subscriber<T> {
   public:
    ActionSubscriber(std::shared_ptr<State> stream, std::shared_ptr<Action1<T>> onNext,
                     std::shared_ptr<Action1<std::exception_ptr>> onError)
        : stream_(std::move(stream)), onNext_(std::move(onNext)), onError_(std::move(onError)) {}

    void onNext(T item) override {
      if (onNext_) onNext_->call(std::move(item));
    }
    void onError(std::exception_ptr error) override {
      try {
        if (onError_) onError_->call(std::move(error));
      } catch (...) {
        end();
        throw;
      }
      end();
    }
    void onCompleted() override { end(); }

   private:
    // Shuts down the observe and then the subscribe scheduler, then drops both from the stream.
    void end() {
      std::shared_ptr<Scheduler> observe, subscribe;
      {
        std::lock_guard guard(stream_->lock);
        observe = stream_->observeScheduler;
        subscribe = stream_->subscribeScheduler;
      }
      if (observe) observe->shutdown();
      if (subscribe) subscribe->shutdown();
      std::lock_guard guard(stream_->lock);
      stream_->observeScheduler.reset();
      stream_->subscribeScheduler.reset();
    }

    const std::shared_ptr<State> stream_;
    const std::shared_ptr<Action1<T>> onNext_;
    const std::shared_ptr<Action1<std::exception_ptr>> onError_;
  };

  Observable(std::shared_ptr<OnSubscribe> onSubscribe, std::shared_ptr<Scheduler> observe,
             std::shared_ptr<Scheduler> subscribe)
      : state_(std::make_shared<State>(std::move(onSubscribe), std::move(observe), std::move(subscribe))) {}

  template <class F>
  static std::shared_ptr<OnSubscribe> asOnSubscribe(F&& f) {
    using D = std::remove_cvref_t<F>;
    if constexpr (detail::isSharedPtr<D>) {
      return std::shared_ptr<OnSubscribe>(std::forward<F>(f));
    } else {
      return std::make_shared<CallableOnSubscribe<D>>(std::forward<F>(f));
    }
  }

  // This handle, or a NullPointerException when it is the absent stream.
  const Observable& checked() const {
    if (!state_) throw core::exception::NullPointerException(std::string("The stream is null"));
    return *this;
  }
  static std::shared_ptr<Scheduler> checkedScheduler(std::shared_ptr<Scheduler> scheduler) {
    if (!scheduler) throw core::exception::NullPointerException(std::string("scheduler can not be null"));
    return scheduler;
  }

  // Wraps a subscriber that is not a guard in one that delivers on `observe`.
  static std::shared_ptr<Subscriber<T>> makeSafe(const std::shared_ptr<Subscriber<T>>& subscriber,
                                                 const std::shared_ptr<Scheduler>& observe) {
    if (subscriber->asLifecycleSubscriber() != nullptr) return subscriber;
    return LifecycleSubscriber<T>::create(observe, subscriber);
  }

  void subscribeSubscriber(std::shared_ptr<Subscriber<T>> subscriber) const {
    const State& state = *checked().state_;
    if (!subscriber) throw core::exception::NullPointerException(std::string("subscriber can not be null"));
    std::shared_ptr<Scheduler> observe, start;
    {
      std::lock_guard guard(state.lock);
      observe = state.observeScheduler;
      start = state.subscribeScheduler;
    }
    if (!observe || !start) {
      throw core::exception::IllegalStateException(
          std::string("The stream was used up by an earlier subscription"));
    }
    detail::dispatch(start, [onSubscribe = state.onSubscribe, observe, subscriber = std::move(subscriber)] {
      auto safe = makeSafe(subscriber, observe);
      try {
        if (!onSubscribe) throw core::exception::NullPointerException(std::string("onSubscribe is null"));
        onSubscribe->callVoid(safe);
      } catch (...) {
        auto error = std::current_exception();
        try {
          detail::dispatch(observe, [safe, error] { safe->onError(error); });
        } catch (...) {
          ErrorStream::write(std::current_exception(), error);
        }
      }
    });
  }

  void subscribeActions(std::shared_ptr<Action1<T>> onNext,
                        std::shared_ptr<Action1<std::exception_ptr>> onError) const {
    const Observable& self = checked();
    self.subscribeSubscriber(std::make_shared<ActionSubscriber>(state_, std::move(onNext), std::move(onError)));
  }

  template <class R>
  Observable<R> mapWith(std::shared_ptr<Func1<T, R>> f) const {
    Observable source = checked();
    return Observable<R>::create([source, f](const std::shared_ptr<Subscriber<R>>& downstream) {
      source.subscribeSubscriber(MapSubscriber<T, R>::create(source.observeScheduler(), downstream, f));
    });
  }

  template <class U>
  Observable retryWith(std::shared_ptr<Func1<std::exception_ptr, Observable<U>>> retry) const {
    Observable source = checked();
    return create([source, retry](const std::shared_ptr<Subscriber<T>>& downstream) {
      auto onSubscribe = source.state_->onSubscribe;
      auto origin = [onSubscribe, retry] { return Observable(onSubscribe, Schedulers::immediate(),
                                                             Schedulers::immediate()).retryWith(retry); };
      source.subscribeSubscriber(RetryWhenSubscriber<T, U>::create(
          source.observeScheduler(), downstream, retry, std::move(origin), source.subscribeScheduler()));
    });
  }

  std::shared_ptr<State> state_;
};

}  // namespace tellovant::sdk::internal::functional::reactive
