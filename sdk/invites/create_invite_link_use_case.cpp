/*
 * Chains three stages: an optional image upload, an update of the link parameters with the
 * uploaded URLs, and the request for the link. The stages share one LinkParams object, which the
 * middle one changes in place, so the request must stay after it.
 */
#include "sdk/invites/create_invite_link_use_case.h"

#include <utility>

#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/mediaupload/media_content.h"
#include "sdk/internal/mediaupload/upload_media_func.h"
#include "sdk/invites/fetch_invite_url_func.h"
#include "sdk/invites/invites_util.h"

namespace tellovant::sdk::invites {

using internal::core::component::InjectorClass;
using internal::functional::Void;
using internal::functional::reactive::Observable;
using internal::mediaupload::MediaContent;
using internal::mediaupload::MediaUrlCollection;
using internal::mediaupload::Purpose;
using internal::mediaupload::UploadMediaFunc;
using Urls = std::shared_ptr<MediaUrlCollection>;

void CreateInviteLinkUseCase::execute(std::shared_ptr<LinkParams> linkParams,
                                      std::shared_ptr<Callback<std::optional<std::string>>> callback) {
  // The image is read when execute is called, before the stream runs.
  auto landingImage = MediaContent::withImageData(InvitesUtil::getLandingPageImageData(linkParams));
  auto upload = landingImage ? InjectorClass::create<UploadMediaFunc>(std::move(landingImage),
                                                                      Purpose::CUSTOM_LANDING_PAGE_IMAGE)
                             : nullptr;
  // Receives the same pointer that the update stage uses, so it need not be created after the
  // upload.
  const auto fetchInviteUrl = InjectorClass::create<FetchInviteUrlFunc>(std::string(CHANNEL_ID_MANUAL), linkParams);
  // Without an image, a null URL collection takes the upload's place and the later stages run
  // unchanged.
  auto link = Observable<Void>::just(Void{})
                  .flatMap([upload](Void) { return upload ? upload->call() : Observable<Urls>::just(nullptr); })
                  .map([linkParams](Urls urls) {
                    InvitesUtil::updateLinkParams(linkParams, nullptr, urls);
                    return Void{};
                  })
                  .flatMap(fetchInviteUrl)
                  .map([](std::shared_ptr<InviteLinkDescriptor> descriptor) {
                    // A missing descriptor becomes an empty optional, delivered as a result and
                    // not as an error.
                    return descriptor ? descriptor->getInviteUrl() : std::nullopt;
                  });
  AsyncUseCase::execute(link, std::move(callback));
}

}  // namespace tellovant::sdk::invites
