// The step that asks the server for an invite link for a channel ("manual" for a link made without
// sending). The link parameters are read when the step is reached, after earlier steps put uploaded
// URLs into them; only their text values are sent. Make it with InjectorClass::create.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "sdk/internal/core/communication/communication_layer.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/internal/functional/reactive/observable.h"
#include "sdk/invites/invite_link_descriptor.h"
#include "sdk/invites/link_params.h"

namespace tellovant::sdk::invites {

class FetchInviteUrlFunc
    : public internal::functional::Func<internal::functional::reactive::Observable<std::shared_ptr<InviteLinkDescriptor>>> {
 public:
  // `linkParams` may be null.
  FetchInviteUrlFunc(std::optional<std::string> channelId, std::shared_ptr<const LinkParams> linkParams)
      : channelId_(std::move(channelId)), linkParams_(std::move(linkParams)) {}

  internal::functional::reactive::Observable<std::shared_ptr<InviteLinkDescriptor>> call() override;

  static auto injection() {
    return internal::core::component::describe<FetchInviteUrlFunc>().inject(&FetchInviteUrlFunc::communicationLayer_);
  }

 private:
  const std::optional<std::string> channelId_;
  const std::shared_ptr<const LinkParams> linkParams_;
  std::shared_ptr<internal::core::communication::CommunicationLayer> communicationLayer_;  // injected
};

}  // namespace tellovant::sdk::invites
