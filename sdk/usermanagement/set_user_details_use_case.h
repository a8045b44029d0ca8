// Changes the current user on the server: display name, avatar (a URL, or an image uploaded first
// whose URL then replaces it) and the four property maps. On success the user the server returns
// becomes the current user; nothing else is stored locally. Make it with InjectorClass::create.
#pragma once

#include <memory>

#include "sdk/completion_callback.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/async_use_case.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/internal/mediaupload/media_url_collection.h"
#include "sdk/usermanagement/user_update_internal.h"

namespace tellovant::sdk::usermanagement {

class SetUserDetailsUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  // The step after the avatar upload: writes the uploaded image's URL into the update it was made for.
  class UpdateAvatarUrlIfImageUploaded
      : public internal::functional::Func1<std::shared_ptr<internal::mediaupload::MediaUrlCollection>,
                                           std::shared_ptr<UserUpdateInternal>> {
   public:
    explicit UpdateAvatarUrlIfImageUploaded(std::shared_ptr<UserUpdateInternal> update) : update_(std::move(update)) {}

    // Sets the update's avatar URL to the collection's image URL when there is one (a null collection
    // or one without an image URL leaves the update as it is); returns the update.
    std::shared_ptr<UserUpdateInternal> call(std::shared_ptr<internal::mediaupload::MediaUrlCollection> urls) override;

   private:
    const std::shared_ptr<UserUpdateInternal> update_;
  };

  SetUserDetailsUseCase() = default;

  // Uploads the update's avatar image (if any) as USER_AVATAR, validates the update, sends it and
  // stores the returned user; then callback->onSuccess. A failure of any step reaches onFailure (an
  // invalid update with 204, after its image was uploaded). A null update or callback raises
  // NullPointerException at once.
  void execute(std::shared_ptr<UserUpdateInternal> update, std::shared_ptr<CompletionCallback> callback);

  static auto injection() {
    return internal::core::component::describe<SetUserDetailsUseCase>().extends<internal::core::usecase::AsyncUseCase>();
  }
};

}  // namespace tellovant::sdk::usermanagement
