// Small helpers the stream tests share: a plain error for a stream to carry, and subscribing a fresh
// RecordingSubscriber to a stream.
#pragma once

#include <exception>
#include <memory>
#include <stdexcept>

#include "sdk/internal/functional/reactive/observable.h"
#include "tests/support/reactive_recording_subscriber.h"

namespace tellovant::test_support {

// A std::runtime_error carrying `message`, as an exception_ptr.
inline std::exception_ptr boom(const char* message = "boom") {
  return std::make_exception_ptr(std::runtime_error(message));
}

// Subscribes a new RecordingSubscriber to `stream` and returns it.
template <class T>
std::shared_ptr<RecordingSubscriber<T>> record(const sdk::internal::functional::reactive::Observable<T>& stream) {
  auto subscriber = std::make_shared<RecordingSubscriber<T>>();
  stream.subscribe(subscriber);
  return subscriber;
}

}  // namespace tellovant::test_support
