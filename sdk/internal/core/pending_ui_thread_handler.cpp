/*
 * Switches from queueing to forwarding under one lock, so a post racing with startHandler lands
 * either in the queue before it is drained or behind the drained tasks.
 */
#include "sdk/internal/core/pending_ui_thread_handler.h"

#include <string>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core {

PendingUiThreadHandler::PendingUiThreadHandler(std::shared_ptr<UiThreadHandler> nativeHandler)
    : nativeHandler_(std::move(nativeHandler)) {
  if (!nativeHandler_) {
    throw exception::NullPointerException(std::string("nativeHandler can not be null"));
  }
}

void PendingUiThreadHandler::post(Task task) {
  if (!task) throw exception::NullPointerException(std::string("task can not be null"));
  std::lock_guard guard(lock_);
  if (uiHandlerStarted_) {
    nativeHandler_->post(std::move(task));
  } else {
    pendingActions_.push_back(std::move(task));
  }
}

void PendingUiThreadHandler::startHandler() {
  std::lock_guard guard(lock_);
  uiHandlerStarted_ = true;
  // A task stays held until the platform's handler has taken it, so a failing hand-over loses nothing.
  while (!pendingActions_.empty()) {
    // Passes a copy: if post throws, the task is still at the front and another startHandler call
    // resumes with it.
    nativeHandler_->post(pendingActions_.front());
    pendingActions_.pop_front();
  }
}

}  // namespace tellovant::sdk::internal::core
