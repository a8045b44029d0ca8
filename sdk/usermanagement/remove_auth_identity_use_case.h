// Removes the current user's auth identity of one provider; the user the server returns becomes the
// current user. Make it with InjectorClass::create.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/completion_callback.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::usermanagement {

class RemoveAuthIdentityUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  RemoveAuthIdentityUseCase() = default;

  // Sends the provider id unchanged and stores the returned user, then callback->onSuccess. A null
  // provider id raises IllegalArgumentException "Can not execute RemoveAuthIdentityUseCase with null
  // providerId" at once, a null callback NullPointerException.
  void execute(std::optional<std::string> providerId, std::shared_ptr<CompletionCallback> callback);

  static auto injection() {
    return internal::core::component::describe<RemoveAuthIdentityUseCase>()
        .extends<internal::core::usecase::AsyncUseCase>();
  }
};

}  // namespace tellovant::sdk::usermanagement
