/*
 * Chains the token into the registration step and leaves running the chain and reporting to the
 * callback to the base class.
 */
#include "sdk/pushnotifications/register_on_push_server_use_case.h"

#include <utility>

#include "sdk/internal/core/component/injector_class.h"
#include "sdk/pushnotifications/register_on_push_server_func.h"

namespace tellovant::sdk::pushnotifications {

void RegisterOnPushServerUseCase::execute(std::optional<std::string> token,
                                          std::shared_ptr<CompletionCallback> callback) {
  // The qualified name is needed because the execute declared in this class hides the base's.
  AsyncUseCase::execute(Observable<std::optional<std::string>>::just(std::move(token))
                            .flatMap(internal::core::component::InjectorClass::create<RegisterOnPushServerFunc>()),
                        std::move(callback));
}

}  // namespace tellovant::sdk::pushnotifications
