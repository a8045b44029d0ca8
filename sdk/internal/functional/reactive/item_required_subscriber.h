// A step that passes on what a stream signals, but turns a completion that no item preceded into a given
// error, so that a consumer waiting for one result always hears an outcome (orErrorWhenEmpty). Signals
// come from one thread at a time, perhaps a different one each time.
#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <utility>

#include "sdk/internal/functional/reactive/observable.h"
#include "sdk/internal/functional/reactive/subscriber.h"

namespace tellovant::sdk::internal::functional::reactive {

template <class T>
class ItemRequiredSubscriber final : public Subscriber<T> {
 public:
  ItemRequiredSubscriber(std::shared_ptr<Subscriber<T>> downstream, std::exception_ptr whenEmpty)
      : downstream_(std::move(downstream)), whenEmpty_(std::move(whenEmpty)) {}

  void onNext(T item) override {
    delivered_ = true;
    downstream_->onNext(std::move(item));
  }
  void onError(std::exception_ptr error) override { downstream_->onError(std::move(error)); }
  void onCompleted() override {
    if (delivered_) {
      downstream_->onCompleted();
    } else {
      downstream_->onError(whenEmpty_);
    }
  }

 private:
  const std::shared_ptr<Subscriber<T>> downstream_;
  const std::exception_ptr whenEmpty_;
  std::atomic<bool> delivered_{false};
};

// `stream`, but failing with `whenEmpty` (required) when it completes without having given an item.
template <class T>
Observable<T> orErrorWhenEmpty(const Observable<T>& stream, std::exception_ptr whenEmpty) {
  return Observable<T>::create([stream, whenEmpty = std::move(whenEmpty)](const std::shared_ptr<Subscriber<T>>& downstream) {
    stream.subscribe(std::make_shared<ItemRequiredSubscriber<T>>(downstream, whenEmpty));
  });
}

}  // namespace tellovant::sdk::internal::functional::reactive
