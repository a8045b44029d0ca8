/*
 * Passes tasks on to a main queue held by reference; an empty task is refused here, while the
 * caller is still on the stack, and not later on the main thread.
 */
#include "ios-library/Internal/ComponentProviders/Components/tellovant_ui_thread_handler.h"

#include <string>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::ios {

TellovantUiThreadHandler::TellovantUiThreadHandler() : TellovantUiThreadHandler(hostkit::MainQueue::main()) {}

TellovantUiThreadHandler::TellovantUiThreadHandler(hostkit::MainQueue& mainQueue) : mainQueue_(mainQueue) {}

void TellovantUiThreadHandler::post(Task task) {
  if (!task) {
    throw sdk::internal::core::exception::NullPointerException(std::string("task can not be null"));
  }
  mainQueue_.post(std::move(task));
}

}  // namespace tellovant::ios
