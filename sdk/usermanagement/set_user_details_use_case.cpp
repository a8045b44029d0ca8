/*
 * Runs a user change as one stream: upload the avatar if there is one, put its URL into the
 * update, validate, send, and store the returned user. One update object, shared by the steps,
 * travels through the stream and is changed in place.
 */
#include "sdk/usermanagement/set_user_details_use_case.h"

#include <string>
#include <utility>

#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/mediaupload/upload_media_func.h"
#include "sdk/usermanagement/save_private_user_to_user_session_repo_func.h"
#include "sdk/usermanagement/set_user_details_func.h"
#include "sdk/usermanagement/validate_user_update_internal_func.h"

namespace tellovant::sdk::usermanagement {

using internal::core::component::InjectorClass;
using internal::functional::Void;
using internal::mediaupload::MediaUrlCollection;
using internal::mediaupload::Purpose;
using internal::mediaupload::UploadMediaFunc;

std::shared_ptr<UserUpdateInternal> SetUserDetailsUseCase::UpdateAvatarUrlIfImageUploaded::call(
    std::shared_ptr<MediaUrlCollection> urls) {
  if (urls) {
    // An uploaded image wins over an avatar URL already set in the update; without an image URL
    // the earlier value stays.
    if (auto imageUrl = urls->getImageUrl()) update_->withAvatarUrl(std::move(imageUrl));
  }
  return update_;
}

void SetUserDetailsUseCase::execute(std::shared_ptr<UserUpdateInternal> update,
                                    std::shared_ptr<CompletionCallback> callback) {
  if (!update) throw internal::core::exception::NullPointerException(std::string("UserUpdate can not be null"));
  auto media = update->getMediaContent();
  // Validation follows the URL step, so it sees the update exactly as it will be sent. The steps
  // passed directly to map and flatMap are created now, so the last one keeps the user repository
  // current during this call.
  auto chain = Observable<Void>::just()
                   .flatMap([media](Void) {
                     // Without media the step yields no collection and needs no uploader.
                     if (!media) return Observable<std::shared_ptr<MediaUrlCollection>>::just(nullptr);
                     // Created only when the stream reaches this point, unlike the other steps.
                     return InjectorClass::create<UploadMediaFunc>(media, Purpose::USER_AVATAR)->call();
                   })
                   .map(std::make_shared<UpdateAvatarUrlIfImageUploaded>(update))
                   .map(ValidateUserUpdateInternalFunc::create())
                   .flatMap(InjectorClass::create<SetUserDetailsFunc>())
                   .map(InjectorClass::create<SavePrivateUserToUserSessionRepoFunc>());
  AsyncUseCase::execute(chain, std::move(callback));
}

}  // namespace tellovant::sdk::usermanagement
