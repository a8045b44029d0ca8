// The start-up step that fetches the app's invite channels and default content from the server; the
// initialisation stores what it emits in the new session's InvitesSessionRepo. Make it with
// InjectorClass::create.
#pragma once

#include <memory>

#include "sdk/internal/core/communication/communication_layer.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/internal/functional/reactive/observable.h"
#include "sdk/invites/invite_channels_descriptor.h"

namespace tellovant::sdk::invites {

class FetchInviteChannelListFunc
    : public internal::functional::Func<
          internal::functional::reactive::Observable<std::shared_ptr<InviteChannelsDescriptor>>> {
 public:
  // The server call, made when the stream is subscribed.
  internal::functional::reactive::Observable<std::shared_ptr<InviteChannelsDescriptor>> call() override;

  static auto injection() {
    return internal::core::component::describe<FetchInviteChannelListFunc>().inject(
        &FetchInviteChannelListFunc::communicationLayer_);
  }

 private:
  std::shared_ptr<internal::core::communication::CommunicationLayer> communicationLayer_;  // injected
};

}  // namespace tellovant::sdk::invites
