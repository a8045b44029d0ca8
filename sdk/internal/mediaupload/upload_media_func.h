// The pipeline step that uploads a feed post's, avatar's or invite's media before the operation that
// refers to it: it checks the size against the session's limit, answers from a process-wide cache of
// earlier uploads of the same bytes, and otherwise hands the bytes to the platform's MediaUploader.
// Made per use. call runs the checks and the cache lookup at once; the upload runs when the returned
// stream is subscribed and may end on the uploader's thread. The cache is safe to use from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/media_uploader.h"
#include "sdk/internal/core/repository/core_session_repo.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/internal/functional/reactive/observable.h"
#include "sdk/internal/mediaupload/media_content.h"
#include "sdk/internal/mediaupload/media_url_collection.h"
#include "sdk/internal/mediaupload/purpose.h"

namespace tellovant::sdk::internal::mediaupload {

class UploadMediaFunc
    : public functional::Func<functional::reactive::Observable<std::shared_ptr<MediaUrlCollection>>> {
 public:
  using Result = functional::reactive::Observable<std::shared_ptr<MediaUrlCollection>>;

  // The step for `mediaContent` (may be null); the uploader and the session repository are injected
  // (make it with InjectorClass::create).
  UploadMediaFunc(std::shared_ptr<MediaContent> mediaContent, Purpose purpose);
  // The step with its collaborators given.
  UploadMediaFunc(std::shared_ptr<MediaContent> mediaContent, Purpose purpose,
                  std::shared_ptr<core::MediaUploader> mediaUploader,
                  std::shared_ptr<core::repository::CoreSessionRepo> coreSessionRepo);

  // Null content: one empty (null) collection, nothing uploaded. Content over the session's size limit:
  // a stream failing with TellovantException 803. Content uploaded before in this process: the cached
  // collection. Otherwise a stream that uploads on subscription, caches the result and emits it, or
  // fails with the uploader's error unchanged. A missing uploader or session upload settings raise
  // NullPointerException.
  Result call() override;

  // The content's cache key: its MD5 digest as a lower-case base-16 number without leading zeros.
  static std::string contentKey(const MediaContent& content);

  static auto injection() {
    return core::component::describe<UploadMediaFunc>()
        .inject(&UploadMediaFunc::mediaUploader_)
        .inject(&UploadMediaFunc::coreSessionRepo_);
  }

 private:
  const std::shared_ptr<MediaContent> mediaContent_;
  const Purpose purpose_;
  std::shared_ptr<core::MediaUploader> mediaUploader_;                 // injected
  std::shared_ptr<core::repository::CoreSessionRepo> coreSessionRepo_;  // injected
};

}  // namespace tellovant::sdk::internal::mediaupload
