/*
 * Holds the value behaviour of posts and their contents (equality support, hashes, text form) and
 * the builder that fills a post. The builder writes straight into the private fields of a single
 * post allocated when the builder is made, so there is no copying step at the end. The getters for
 * text, URLs and button reach through the optional content and give an absent value when it is
 * missing. Hashes are built from the small helpers at the top, which must stay in step with the
 * equality operators: equal objects need equal hashes.
 */
#include "sdk/activities/activity_post.h"

#include <utility>

#include "sdk/internal/core/util/collection_utils.h"
#include "sdk/internal/core/util/unicode.h"

namespace tellovant::sdk::activities {

namespace {

using internal::core::util::CollectionUtils;
using internal::core::util::Unicode;

// Strings need this overload because they have no hashCode member; being a non-template, it is
// preferred over the template below for optional strings.
uint32_t hashOf(const std::optional<std::string>& text) { return text ? Unicode::hashCode(*text) : 0u; }

// Takes any optional whose type has a hashCode member, here Button and Content. An absent value
// counts as 0.
template <class T>
uint32_t hashOf(const std::optional<T>& value) {
  return value ? value->hashCode() : 0u;
}

// A 64-bit value folded to 32 bits: high half XOR low half.
uint32_t hashOf(int64_t value) {
  // 4294967298 has high half 1 and low half 2, which gives 3; -1 has two identical halves and
  // gives 0.
  const auto bits = static_cast<uint64_t>(value);
  return static_cast<uint32_t>(bits ^ (bits >> 32));
}

// Absent text prints as 'null' inside the quotes, so it looks the same as the literal text "null".
std::string quoted(const std::optional<std::string>& text) {
  return std::string("'").append(text.value_or("null")).append("'");
}

}  // namespace

ActivityPost::Content::Button::Button(std::optional<std::string> title, std::optional<std::string> action)
    : title_(std::move(title)), action_(std::move(action)) {}

// The factor 31 makes the order count: part hashes 2 and 3 give 65, swapped they give 95. Unsigned
// arithmetic wraps on overflow, which is well defined.
uint32_t ActivityPost::Content::Button::hashCode() const { return 31u * hashOf(title_) + hashOf(action_); }

// The button comes before the video URL here, while the builder's content setter takes the video
// URL before the button texts.
ActivityPost::Content::Content(std::optional<std::string> text, std::optional<std::string> imageUrl,
                               std::optional<Button> button, std::optional<std::string> videoUrl)
    : text_(std::move(text)),
      imageUrl_(std::move(imageUrl)),
      button_(std::move(button)),
      videoUrl_(std::move(videoUrl)) {}

// The video URL is left out because operator== ignores it; adding it here alone would give equal
// contents different hashes.
uint32_t ActivityPost::Content::hashCode() const {
  uint32_t h = hashOf(text_);
  h = 31u * h + hashOf(imageUrl_);
  return 31u * h + hashOf(button_);
}

ActivityPost::Builder ActivityPost::builder() { return Builder(); }

// Returns a copy rather than a reference, since without content there is no stored text to refer
// to. The other content getters below do the same.
std::optional<std::string> ActivityPost::getText() const { return content_ ? content_->getText() : std::nullopt; }

std::optional<std::string> ActivityPost::getImageUrl() const {
  return content_ ? content_->getImageUrl() : std::nullopt;
}

std::optional<std::string> ActivityPost::getVideoUrl() const {
  return content_ ? content_->getVideoUrl() : std::nullopt;
}

std::optional<std::string> ActivityPost::getButtonTitle() const {
  // hasButton confirms both the content and its button, which makes the two dereferences valid.
  return hasButton() ? content_->getButton()->getTitle() : std::nullopt;
}

std::optional<std::string> ActivityPost::getButtonAction() const {
  return hasButton() ? content_->getButton()->getAction() : std::nullopt;
}

bool ActivityPost::hasText() const { return content_ && content_->getText() && !content_->getText()->empty(); }

bool ActivityPost::hasImage() const { return content_ && content_->getImageUrl() && !content_->getImageUrl()->empty(); }

bool ActivityPost::hasVideo() const { return content_ && content_->getVideoUrl() && !content_->getVideoUrl()->empty(); }

// Tests presence alone, unlike the three checks above: a button with an empty title and action
// still counts.
bool ActivityPost::hasButton() const { return content_ && content_->getButton().has_value(); }

bool ActivityPost::equals(const ActivityPost& other) const {
  if (this == &other) return true;
  // Two authors are compared by value. If either is missing the pointers are compared instead,
  // which is true when both are null and false when one is.
  const bool sameAuthor = author_ && other.author_ ? author_->equals(*other.author_) : author_ == other.author_;
  return id_ == other.id_ && createdAt_ == other.createdAt_ && stickyStart_ == other.stickyStart_ &&
         stickyEnd_ == other.stickyEnd_ && commentsCount_ == other.commentsCount_ && likedByMe_ == other.likedByMe_ &&
         likesCount_ == other.likesCount_ && content_ == other.content_ && sameAuthor && feedId_ == other.feedId_ &&
         CollectionUtils::equalIgnoreOrder(mentions_, other.mentions_);
}

// Equality accepts the mentions in any order, so mixing them into this order-dependent sum would
// give equal posts different hashes. A field added here must also take part in equals.
uint32_t ActivityPost::hashCode() const {
  uint32_t h = hashOf(id_);
  h = 31u * h + hashOf(content_);
  h = 31u * h + (author_ ? author_->hashCode() : 0u);
  h = 31u * h + hashOf(createdAt_);
  h = 31u * h + hashOf(stickyStart_);
  h = 31u * h + hashOf(stickyEnd_);
  h = 31u * h + static_cast<uint32_t>(commentsCount_);
  h = 31u * h + (likedByMe_ ? 1u : 0u);
  h = 31u * h + static_cast<uint32_t>(likesCount_);
  return 31u * h + hashOf(feedId_);
}

std::string ActivityPost::toString() const {
  return "ActivityPost{id=" + quoted(id_) + ", text=" + quoted(getText()) + ", imageUrl=" + quoted(getImageUrl()) +
         ", videoUrl=" + quoted(getVideoUrl()) + ", buttonTitle=" + quoted(getButtonTitle()) +
         ", buttonAction=" + quoted(getButtonAction()) + "}";
}

// Like every setter here, this changes the shared post at once, so a call made after build also
// alters the post already handed out.
ActivityPost::Builder& ActivityPost::Builder::id(std::optional<std::string> id) {
  post_->id_ = std::move(id);
  return *this;
}

ActivityPost::Builder& ActivityPost::Builder::commentsCount(int32_t commentsCount) {
  post_->commentsCount_ = commentsCount;
  return *this;
}

ActivityPost::Builder& ActivityPost::Builder::likesCount(int32_t likesCount) {
  post_->likesCount_ = likesCount;
  return *this;
}

ActivityPost::Builder& ActivityPost::Builder::likedByMe(bool likedByMe) {
  post_->likedByMe_ = likedByMe;
  return *this;
}

ActivityPost::Builder& ActivityPost::Builder::createdAt(int64_t createdAt) {
  post_->createdAt_ = createdAt;
  return *this;
}

ActivityPost::Builder& ActivityPost::Builder::stickyStart(int64_t stickyStart) {
  post_->stickyStart_ = stickyStart;
  return *this;
}

ActivityPost::Builder& ActivityPost::Builder::stickyEnd(int64_t stickyEnd) {
  post_->stickyEnd_ = stickyEnd;
  return *this;
}

ActivityPost::Builder& ActivityPost::Builder::author(std::shared_ptr<PostAuthor> author) {
  post_->author_ = std::move(author);
  return *this;
}

ActivityPost::Builder& ActivityPost::Builder::feedId(std::optional<std::string> feedId) {
  post_->feedId_ = std::move(feedId);
  return *this;
}

// The list is the post's own, but its entries are shared pointers to the caller's Mention objects.
ActivityPost::Builder& ActivityPost::Builder::mentions(
    const std::optional<std::vector<std::shared_ptr<Mention>>>& mentions) {
  post_->mentions_ = CollectionUtils::safetyListCopy(mentions);
  return *this;
}

ActivityPost::Builder& ActivityPost::Builder::content(std::optional<std::string> text,
                                                      std::optional<std::string> imageUrl,
                                                      std::optional<std::string> videoUrl,
                                                      std::optional<std::string> buttonTitle,
                                                      std::optional<std::string> buttonAction) {
  std::optional<Content::Button> button;
  // Presence is what counts, so an empty title with an action still makes a button. With one of
  // the two absent, the other is dropped.
  if (buttonTitle && buttonAction) button.emplace(std::move(buttonTitle), std::move(buttonAction));
  // Emplacing replaces the earlier content as a whole: a second call without an image URL does not
  // keep the first one's.
  post_->content_.emplace(std::move(text), std::move(imageUrl), std::move(button), std::move(videoUrl));
  return *this;
}

// The argument count picks the overload, and the third argument changes meaning with it: a button
// title here, a video URL in the five-value form.
ActivityPost::Builder& ActivityPost::Builder::content(std::optional<std::string> text,
                                                      std::optional<std::string> imageUrl,
                                                      std::optional<std::string> buttonTitle,
                                                      std::optional<std::string> buttonAction) {
  return content(std::move(text), std::move(imageUrl), std::nullopt, std::move(buttonTitle), std::move(buttonAction));
}

}  // namespace tellovant::sdk::activities
