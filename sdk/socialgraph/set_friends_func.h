// The step that replaces the current user's friends list on the server; its stream gives the server's
// number. Make it with InjectorClass::create; runs on its caller's thread, the call when the stream
// is subscribed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/internal/core/communication/communication_layer.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/functional/func1.h"

namespace tellovant::sdk::socialgraph {

class SetFriendsFunc
    : public internal::functional::Func1<std::optional<std::vector<std::string>>,
                                         internal::functional::reactive::Observable<int32_t>> {
 public:
  SetFriendsFunc() = default;

  // The server's replacement by `userIds`; an empty list is sent too, and clears the friends. A null
  // list raises IllegalArgumentException "Can not call SetFriendsFunc with null userId list".
  internal::functional::reactive::Observable<int32_t> call(std::optional<std::vector<std::string>> userIds) override;

  static auto injection() {
    return internal::core::component::describe<SetFriendsFunc>().inject(&SetFriendsFunc::communicationLayer_);
  }

 private:
  std::shared_ptr<internal::core::communication::CommunicationLayer> communicationLayer_;  // injected
};

}  // namespace tellovant::sdk::socialgraph
