// The base of the use cases that run in the background. A run subscribes the operation's stream on a
// background scheduler of its own (a new single-thread executor from the SchedulersFactory), delivers
// each item, or the failure converted into a TellovantException, through the callback scheduler (the
// main thread), logs each step at debug level under the tag "Tellovant_UseCase", and shuts its
// executor down when the stream ends. Retries are not done here: a stream that should retry carries
// its retry policy inside.
//
//   class GetFriendsCountUseCase : public AsyncUseCase {
//    public:
//     void execute(std::shared_ptr<Callback<int32_t>> callback) {
//       AsyncUseCase::execute(communication()->getFriendsCount(), std::move(callback));
//     }
//   };
//   InjectorClass::create<GetFriendsCountUseCase>()->execute(callback);
//
// Make use cases with InjectorClass::create, which fills the injected fields (the base's and the
// concrete class's) before the object is used. The fields are written once then and only read
// afterwards, so execute may be called from any thread and several times; each call is an independent
// run. The object may be dropped as soon as execute returns: a run keeps alive what it needs.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "sdk/callback.h"
#include "sdk/completion_callback.h"
#include "sdk/internal/core/communication/communication_layer.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/use_case.h"
#include "sdk/internal/functional/reactive/item_required_subscriber.h"
#include "sdk/internal/functional/reactive/observable.h"
#include "sdk/internal/functional/reactive/scheduler.h"
#include "sdk/internal/functional/reactive/schedulers_factory.h"
#include "sdk/tellovant_exception.h"

namespace tellovant::sdk::internal::core::usecase {

class AsyncUseCase : public UseCase {
 public:
  AsyncUseCase(const AsyncUseCase&) = delete;
  AsyncUseCase& operator=(const AsyncUseCase&) = delete;

  // The injected collaborators, required and unnamed; concrete use cases add theirs with
  // describe<Concrete>().extends<AsyncUseCase>().
  static auto injection() {
    return component::describe<AsyncUseCase>()
        .inject(&AsyncUseCase::backgroundSchedulers_)
        .inject(&AsyncUseCase::scheduler_)
        .inject(&AsyncUseCase::communicationLayer_);
  }

 protected:
  template <class T>
  using Observable = functional::reactive::Observable<T>;

  AsyncUseCase() = default;

  // The injected server communication.
  const std::shared_ptr<communication::CommunicationLayer>& communication() const { return communicationLayer_; }

  // Runs `stream` in the background and returns once the run's scheduler has taken its start. Each item
  // goes to callback->onSuccess and a failure, upgraded to a TellovantException, to onFailure, both on
  // the callback scheduler. A stream that completes without an item fails the run once with an
  // IllegalStateException (code ILLEGAL_STATE), so the host always hears an outcome. An error the
  // callback itself raises is written to the error stream and does not become a second outcome.
  // Raises NullPointerException for an absent stream or callback, before anything runs.
  template <class T>
  void execute(const Observable<T>& stream, std::shared_ptr<Callback<std::type_identity_t<T>>> callback) {
    requireCallback(callback.get());
    run(configure(stream), callback, [callback](T item) { callback->onSuccess(std::move(item)); });
  }
  // The same, but onSuccess receives no value.
  template <class T>
  void execute(const Observable<T>& stream, std::shared_ptr<CompletionCallback> callback) {
    requireCallback(callback.get());
    run(configure(stream), callback, [callback](T) { callback->onSuccess(); });
  }
  // The same run with nobody to report to: the outcome is only logged.
  template <class T>
  void execute(const Observable<T>& stream) {
    run(configure(stream), std::shared_ptr<CompletionCallback>(), [](T) {});
  }
  // The CompletionCallback form without a background scheduler: the stream's source and its immediate
  // steps run on the calling thread before this returns; the outcome still arrives on the callback
  // scheduler.
  template <class T>
  void executeOnCurrentThread(const Observable<T>& stream, std::shared_ptr<CompletionCallback> callback) {
    requireCallback(callback.get());
    run(configureOnCurrentThread(stream), callback, [callback](T) { callback->onSuccess(); });
  }
  // The same on the calling thread with nobody to report to: the outcome is only logged.
  template <class T>
  void executeOnCurrentThread(const Observable<T>& stream) {
    run(configureOnCurrentThread(stream), std::shared_ptr<CompletionCallback>(), [](T) {});
  }

  // The simple name of the concrete use case ("GetActivitiesUseCase"), used in every log line.
  std::string getDerivedClass() const;

  // Logs the start and returns `stream` observed on the callback scheduler and started on a new
  // background scheduler. An absent stream raises NullPointerException.
  template <class T>
  Observable<T> configure(const Observable<T>& stream) const {
    requireStream(static_cast<bool>(stream));
    logStart();
    return requireItem(stream).observeOn(callbackScheduler()).subscribeOn(newBackgroundScheduler());
  }
  // Logs the start and returns `stream` observed on the callback scheduler; it keeps its own subscribe
  // scheduler, the immediate one for chains built from the factories and operators.
  template <class T>
  Observable<T> configureOnCurrentThread(const Observable<T>& stream) const {
    requireStream(static_cast<bool>(stream));
    logStart();
    return requireItem(stream).observeOn(callbackScheduler());
  }

 private:
  // `stream`, whose completion without an item becomes the error noResult().
  template <class T>
  static Observable<T> requireItem(const Observable<T>& stream) {
    return functional::reactive::orErrorWhenEmpty(stream, noResult());
  }

  // Subscribes the prepared stream: items are logged and handed to `onItem`, the error is logged and,
  // when there is a callback, delivered upgraded. The stream shuts its schedulers down when it ends.
  template <class T, class C, class F>
  void run(const Observable<T>& prepared, std::shared_ptr<C> callback, F onItem) const {
    const std::string name = getDerivedClass();
    prepared.subscribe(
        [name, onItem = std::move(onItem)](T item) mutable {
          logSuccess(name);
          onItem(std::move(item));
        },
        [name, callback = std::move(callback)](std::exception_ptr error) {
          logFailure(name, error);
          if (callback) callback->onFailure(upgrade(error));
        });
  }

  // The failure of a run whose stream completed without an item.
  static std::exception_ptr noResult();
  static void requireCallback(const void* callback);
  static void requireStream(bool present);
  void logStart() const;
  static void logSuccess(const std::string& name);
  static void logFailure(const std::string& name, const std::exception_ptr& error);
  static TellovantExceptionPtr upgrade(const std::exception_ptr& error);
  const std::shared_ptr<functional::reactive::Scheduler>& callbackScheduler() const;
  std::shared_ptr<functional::reactive::Scheduler> newBackgroundScheduler() const;

  std::shared_ptr<functional::reactive::SchedulersFactory> backgroundSchedulers_;  // injected
  std::shared_ptr<functional::reactive::Scheduler> scheduler_;                     // injected; the main thread
  std::shared_ptr<communication::CommunicationLayer> communicationLayer_;          // injected
};

}  // namespace tellovant::sdk::internal::core::usecase
