// The step that replaces the current user's friends list by the users with the given ids at one
// identity provider; its stream gives the server's number. Make it with InjectorClass::create; runs on
// its caller's thread, the call when the stream is subscribed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/internal/core/communication/communication_layer.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/internal/functional/tuple.h"

namespace tellovant::sdk::socialgraph {

class SetFriendsByAuthIdentitiesFunc
    : public internal::functional::Func1<
          std::shared_ptr<internal::functional::Tuple<std::optional<std::string>, std::optional<std::vector<std::string>>>>,
          internal::functional::reactive::Observable<int32_t>> {
 public:
  using ProviderAndIds = internal::functional::Tuple<std::optional<std::string>, std::optional<std::vector<std::string>>>;

  SetFriendsByAuthIdentitiesFunc() = default;

  // The server's replacement by the pair's provider id and ids; an empty list is sent too, and clears
  // the friends. Raises IllegalArgumentException "Provider id can not be null" (checkProviderId), then
  // "User ids list can not be null"; a null pair raises NullPointerException.
  internal::functional::reactive::Observable<int32_t> call(std::shared_ptr<ProviderAndIds> providerAndIds) override;

  // Raises IllegalArgumentException "Provider id can not be null" for a null or empty provider id.
  static void checkProviderId(const std::optional<std::string>& providerId);

  static auto injection() {
    return internal::core::component::describe<SetFriendsByAuthIdentitiesFunc>().inject(
        &SetFriendsByAuthIdentitiesFunc::communicationLayer_);
  }

 private:
  std::shared_ptr<internal::core::communication::CommunicationLayer> communicationLayer_;  // injected
};

}  // namespace tellovant::sdk::socialgraph
