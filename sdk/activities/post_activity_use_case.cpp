/*
 * Assembles the posting chain and hands it to the base class to run. The upload step emits URLs,
 * not the content, so SetMediaContentUrlFunc is given the content up front and puts it back into
 * the stream for the language and sending steps.
 */
#include "sdk/activities/post_activity_use_case.h"

#include <string>
#include <utility>

#include "sdk/activities/post_activity_func.h"
#include "sdk/activities/set_content_language_func.h"
#include "sdk/activities/set_media_content_url_func.h"
#include "sdk/activities/validate_post_content_func.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/mediaupload/upload_media_func.h"

namespace tellovant::sdk::activities {

void PostActivityUseCase::execute(const std::shared_ptr<ActivityPostContentInternal>& content,
                                  std::shared_ptr<Callback<std::shared_ptr<ActivityPost>>> callback) {
  using internal::core::component::InjectorClass;
  using internal::mediaupload::Purpose;
  using internal::mediaupload::UploadMediaFunc;
  if (!content) throw internal::core::exception::NullPointerException(std::string("content can not be null"));
  // May be null for a post without media; SetMediaContentUrlFunc then returns the content
  // unchanged.
  const auto& media = content->getMediaContent();
  // Created now, but the lambda below calls it only after validation has passed, and its captured
  // copy of the pointer keeps the uploader alive until then.
  auto upload = InjectorClass::create<UploadMediaFunc>(media, Purpose(Purpose::ACTIVITY_FEED));
  // The order matters: the URL step consumes the upload's result, and sending comes last because
  // the steps before it change the content in place.
  auto chain = Observable<std::shared_ptr<ActivityPostContentInternal>>::just(content)
                   .map(std::make_shared<ValidatePostContentFunc>())
                   .flatMap([upload](const std::shared_ptr<ActivityPostContentInternal>&) { return upload->call(); })
                   .map(std::make_shared<SetMediaContentUrlFunc>(content, media))
                   .map(InjectorClass::create<SetContentLanguageFunc>())
                   .flatMap(InjectorClass::create<PostActivityFunc>());
  AsyncUseCase::execute(chain, std::move(callback));
}

}  // namespace tellovant::sdk::activities
