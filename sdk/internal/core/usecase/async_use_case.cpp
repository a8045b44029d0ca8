/*
 * Holds the parts of a background run that do not depend on the item type: checks of arguments and
 * injected fields, log lines and error conversion. The templates in the header call the checks
 * before subscribing, so a bad argument or a missing field is thrown to the caller of execute, not
 * sent to the callback. The helpers used after subscribing are static and get the name as an
 * argument, so they work when the use case is already gone.
 */
#include "sdk/internal/core/usecase/async_use_case.h"

#include <typeinfo>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/exception/tellovant_exception_adapter.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/internal/core/util/type_names.h"

namespace tellovant::sdk::internal::core::usecase {

namespace {

// One logger for every use case, tagged "Tellovant_UseCase".
log::Log& useCaseLog() {
  return log::TvLog::of<UseCase>();
}

}  // namespace

// typeid sees the concrete class because UseCase has a virtual destructor. The header's run calls
// this before subscribing, while the object is surely alive.
std::string AsyncUseCase::getDerivedClass() const { return util::simpleNameOf(util::qualifiedName(typeid(*this))); }

std::exception_ptr AsyncUseCase::noResult() {
  return std::make_exception_ptr(
      exception::IllegalStateException(std::string("The operation completed without a result")));
}

// Takes an untyped pointer so that one function serves every callback type; only its being null
// matters.
void AsyncUseCase::requireCallback(const void* callback) {
  if (callback == nullptr) throw exception::NullPointerException(std::string("Callback can not be null"));
}

void AsyncUseCase::requireStream(bool present) {
  if (!present) throw exception::NullPointerException(std::string("The stream can not be null"));
}

void AsyncUseCase::logStart() const { useCaseLog().debug("%s execution started", getDerivedClass()); }

void AsyncUseCase::logSuccess(const std::string& name) { useCaseLog().debug("%s callback success", name); }

void AsyncUseCase::logFailure(const std::string& name, const std::exception_ptr& error) {
  useCaseLog().debug("%s callback failure", name);
  useCaseLog().debug(error);
}

TellovantExceptionPtr AsyncUseCase::upgrade(const std::exception_ptr& error) {
  return exception::TellovantExceptionAdapter::upgradeToTellovantException(error);
}

const std::shared_ptr<functional::reactive::Scheduler>& AsyncUseCase::callbackScheduler() const {
  if (!scheduler_) throw exception::NullPointerException(std::string("The callback scheduler is not injected"));
  return scheduler_;
}

// configure calls this once per run, so runs do not share a scheduler obtained here.
std::shared_ptr<functional::reactive::Scheduler> AsyncUseCase::newBackgroundScheduler() const {
  if (!backgroundSchedulers_) {
    throw exception::NullPointerException(std::string("The background schedulers factory is not injected"));
  }
  auto scheduler = backgroundSchedulers_->getScheduler();
  if (!scheduler) throw exception::NullPointerException(std::string("The background scheduler is null"));
  return scheduler;
}

}  // namespace tellovant::sdk::internal::core::usecase
