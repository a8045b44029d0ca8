// The posting pipeline's step after the upload: copies the uploaded media's URLs into the content, an
// image's URL for an image and, for a video, the preview image's URL and the MP4 URL. Made per post;
// call changes the content in place.
#pragma once

#include <memory>
#include <optional>

#include "sdk/activities/activity_post_content_internal.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/internal/mediaupload/media_content.h"
#include "sdk/internal/mediaupload/media_type.h"
#include "sdk/internal/mediaupload/media_url_collection.h"

namespace tellovant::sdk::activities {

class SetMediaContentUrlFunc final
    : public internal::functional::Func1<std::shared_ptr<internal::mediaupload::MediaUrlCollection>,
                                         std::shared_ptr<ActivityPostContentInternal>> {
 public:
  // The step for `content`, whose media (may be absent) was uploaded. An absent content raises
  // IllegalArgumentException "Can not create SetMediaContentUrlFunc with null content".
  SetMediaContentUrlFunc(std::shared_ptr<ActivityPostContentInternal> content,
                         const std::shared_ptr<internal::mediaupload::MediaContent>& mediaContent);

  // The content, with the URLs of `urls` when there are URLs and the media had a type.
  std::shared_ptr<ActivityPostContentInternal> call(
      std::shared_ptr<internal::mediaupload::MediaUrlCollection> urls) override;

 private:
  const std::shared_ptr<ActivityPostContentInternal> content_;
  const std::optional<internal::mediaupload::MediaType> mediaType_;
};

}  // namespace tellovant::sdk::activities
