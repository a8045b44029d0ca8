/*
 * Builds invite contents and compares them by value. A Builder fills its own content field by
 * field, and build copies that into a new object, so later builder calls leave finished contents
 * unchanged. Equality and hash use the same five fields, which keeps equal contents hashing alike.
 */
#include "sdk/invites/invite_content_internal.h"

#include <utility>

#include "sdk/internal/core/util/unicode.h"
#include "sdk/invites/localizable_text_access_helper.h"

namespace tellovant::sdk::invites {

namespace {

using internal::core::util::Unicode;

// Two nulls are equal and a null never equals a text; otherwise the texts are compared by value,
// so separate objects can match.
bool sameText(const std::shared_ptr<const LocalizableText>& a, const std::shared_ptr<const LocalizableText>& b) {
  if (!a || !b) return !a && !b;
  return a->equals(*b);
}

uint32_t hashOf(const std::optional<std::string>& text) { return text ? Unicode::hashCode(*text) : 0u; }
uint32_t hashOf(const std::shared_ptr<const LocalizableText>& text) { return text ? text->hashCode() : 0u; }

}  // namespace

InviteContentInternal::Builder InviteContentInternal::createBuilder() { return Builder(); }

bool InviteContentInternal::hasImage() const {
  // An empty URL does not count, so the answer then depends on the bytes. Bytes that are present
  // but of zero length still count as an image.
  if (imageUrl_ && !imageUrl_->empty()) return true;
  return image_.has_value();
}

bool InviteContentInternal::equals(const InviteContentInternal& other) const {
  return videoUrl_ == other.videoUrl_ && gifUrl_ == other.gifUrl_ && imageUrl_ == other.imageUrl_ &&
         sameText(subject_, other.subject_) && sameText(text_, other.text_);
}

uint32_t InviteContentInternal::hashCode() const {
  uint32_t hash = hashOf(imageUrl_);
  // Multiplying before adding makes the position matter: field hashes 1 and 2 give 31 * 1 + 2 = 33
  // here, swapped they give 63. Unsigned arithmetic wraps on overflow, which is well defined. A
  // field added to equals may be left out here, but one removed there must go here too.
  hash = 31u * hash + hashOf(subject_);
  hash = 31u * hash + hashOf(text_);
  hash = 31u * hash + hashOf(videoUrl_);
  hash = 31u * hash + hashOf(gifUrl_);
  return hash;
}

InviteContentInternal::Builder& InviteContentInternal::Builder::withSubject(const std::optional<std::string>& subject) {
  content_.subject_ = LocalizableTextAccessHelper::newLocalizableText(subject);
  return *this;
}

InviteContentInternal::Builder& InviteContentInternal::Builder::withSubject(std::shared_ptr<const LocalizableText> subject) {
  content_.subject_ = std::move(subject);
  return *this;
}

InviteContentInternal::Builder& InviteContentInternal::Builder::withText(const std::optional<std::string>& text) {
  content_.text_ = LocalizableTextAccessHelper::newLocalizableText(text);
  return *this;
}

InviteContentInternal::Builder& InviteContentInternal::Builder::withText(std::shared_ptr<const LocalizableText> text) {
  content_.text_ = std::move(text);
  return *this;
}

InviteContentInternal::Builder& InviteContentInternal::Builder::withImage(const std::optional<Bytes>& image) {
  // Unlike the URLs and texts, bytes once set cannot be cleared through the builder, only
  // replaced.
  if (image) content_.image_ = image;
  return *this;
}

InviteContentInternal::Builder& InviteContentInternal::Builder::withVideo(const std::optional<Bytes>& video) {
  if (video) content_.video_ = video;
  return *this;
}

InviteContentInternal::Builder& InviteContentInternal::Builder::withImageUrl(std::optional<std::string> imageUrl) {
  content_.imageUrl_ = std::move(imageUrl);
  return *this;
}

InviteContentInternal::Builder& InviteContentInternal::Builder::withVideoUrl(std::optional<std::string> videoUrl) {
  content_.videoUrl_ = std::move(videoUrl);
  return *this;
}

InviteContentInternal::Builder& InviteContentInternal::Builder::withGifUrl(std::optional<std::string> gifUrl) {
  content_.gifUrl_ = std::move(gifUrl);
  return *this;
}

std::shared_ptr<InviteContentInternal> InviteContentInternal::Builder::build() const {
  // The copy duplicates the image and video bytes but shares the text objects, which are held as
  // const.
  return std::shared_ptr<InviteContentInternal>(new InviteContentInternal(content_));
}

}  // namespace tellovant::sdk::invites
