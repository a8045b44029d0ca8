/*
 * Decides whether a post has anything to show, by three independent tests of which one passing is
 * enough.
 */
#include "sdk/activities/validate_post_content_func.h"

#include <string>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/check.h"
#include "sdk/internal/core/util/text_utils.h"

namespace tellovant::sdk::activities {

std::shared_ptr<ActivityPostContentInternal> ValidatePostContentFunc::call(
    std::shared_ptr<ActivityPostContentInternal> content) {
  using internal::core::util::TextUtils;
  // Must stay first, as the lines below dereference the content.
  if (!content) throw internal::core::exception::NullPointerException(std::string("Can not post null content"));
  const auto& media = content->getMediaContent();
  const bool hasMedia = media && media->hasContent();
  // Half a button counts for nothing: title "Play" without an action, and with no text or media,
  // is refused.
  const bool hasButton =
      !TextUtils::isEmptyTrimmed(content->getButtonAction()) && !TextUtils::isEmptyTrimmed(content->getButtonTitle());
  const bool hasText = !TextUtils::isEmptyTrimmed(content->getText());
  internal::core::util::Check::Argument::is(hasMedia || hasButton || hasText, "Can not post without any data.");
  return content;
}

}  // namespace tellovant::sdk::activities
