// Makes an invite link without sending anything, for sharing by hand: uploads the landing-page image
// when the link parameters hold it as bytes, then asks the server for a link of the channel "manual".
// The link's URL reaches the callback on the main thread; nothing is tracked and nothing waits for a
// resume. Make it with InjectorClass::create; a new one per link.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/callback.h"
#include "sdk/internal/core/usecase/async_use_case.h"
#include "sdk/invites/link_params.h"

namespace tellovant::sdk::invites {

class CreateInviteLinkUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  // The channel id sent for links made this way; no plugin serves it.
  static constexpr std::string_view CHANNEL_ID_MANUAL = "manual";

  // `linkParams` may be null; image bytes under "$image" are replaced in it by their uploaded URL. The
  // callback receives the server's invite URL, or the upload's or the server's error. Raises
  // NullPointerException for a null callback.
  void execute(std::shared_ptr<LinkParams> linkParams, std::shared_ptr<Callback<std::optional<std::string>>> callback);
};

}  // namespace tellovant::sdk::invites
