// Fetches the public profiles of the users with the given ids at one identity provider, keyed by the
// ids the server found. Provider id and list go to the server unchecked (an empty list is sent too).
// Make it with InjectorClass::create.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/callback.h"
#include "sdk/internal/core/communication/communication_layer.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::usermanagement {

class FetchPublicUsersByAuthIdentitiesUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  using Result = internal::core::communication::CommunicationLayer::PublicUsersByKey;

  FetchPublicUsersByAuthIdentitiesUseCase() = default;

  // A null callback raises NullPointerException at once.
  void execute(std::optional<std::string> providerId, std::optional<std::vector<std::string>> providerUserIds,
               std::shared_ptr<Callback<Result>> callback);

  static auto injection() {
    return internal::core::component::describe<FetchPublicUsersByAuthIdentitiesUseCase>()
        .extends<internal::core::usecase::AsyncUseCase>();
  }
};

}  // namespace tellovant::sdk::usermanagement
