/*
 * Turns one token into one server call. The three required collaborators are checked before any is
 * used, and a missing one is thrown from call itself, not reported through the returned
 * observable.
 */
#include "sdk/pushnotifications/register_on_push_server_func.h"

#include <utility>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::pushnotifications {

internal::functional::reactive::Observable<internal::functional::Void> RegisterOnPushServerFunc::call(
    std::optional<std::string> token) {
  using internal::core::exception::NullPointerException;
  if (!communicationLayer_) throw NullPointerException(std::string("communicationLayer can not be null"));
  if (!localizationAppRepo_) throw NullPointerException(std::string("localizationAppRepo can not be null"));
  if (!superProperties_) throw NullPointerException(std::string("superProperties can not be null"));
  std::optional<bool> sandbox;
  // Absent and false stay distinct: without the component sandbox remains empty, while a component
  // holding false passes false on.
  if (iosSandbox_) sandbox = *iosSandbox_;
  return communicationLayer_->registerPushTarget(std::move(token), localizationAppRepo_->getUserLanguageCode(),
                                                 superProperties_->getOperatingSystemName(), sandbox);
}

}  // namespace tellovant::sdk::pushnotifications
