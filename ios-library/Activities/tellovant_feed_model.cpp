/*
 * Implements the public feed types as thin wrappers over core SDK objects: each wrapper holds a
 * Shared whose core mention, post or query does the work, and getters, equality and hashes pass
 * through to it. Builders go the other way, assembling a core object and wrapping it.
 * TellovantActivityPostContent is the exception: it holds its own text, button and media, and
 * compares and hashes them here. The functions in the ios namespace at the end turn public numbers
 * and content into their core counterparts.
 */
#include <tellovant/activities_query.h>
#include <tellovant/activity_post.h>
#include <tellovant/activity_post_content.h>
#include <tellovant/constants.h>

#include <functional>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "ios-library/Activities/tellovant_feed_shared.h"
#include "ios-library/Internal/Extensions/tellovant_conversions.h"
#include "ios-library/Internal/Extensions/tellovant_wrap.h"
#include "ios-library/Internal/Utils/tellovant_mappers.h"

namespace tellovant {

using ios::sharedUser;
using ios::wrapShared;
using sdk::activities::ActivitiesQuery;
using sdk::activities::ActivityPost;
using sdk::activities::Mention;
using sdk::activities::TagsQuery;

namespace {

// Absent text hashes to 0, so two contents that both lack a field add the same number for it.
uint64_t hashOf(const std::optional<std::string>& text) { return text ? std::hash<std::string>()(*text) : 0; }

uint64_t hashOf(const std::vector<uint8_t>* bytes) {
  if (bytes == nullptr) return 0;
  // Views the bytes as characters without copying them, so the standard string hash covers the
  // whole buffer, zero bytes included.
  return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace

bool TellovantPostAuthor::verified() const { return sharedUser(*this)->isVerified(); }

TellovantMention::TellovantMention(std::shared_ptr<const Shared> shared) : shared_(std::move(shared)) {}
TellovantMention::~TellovantMention() = default;
std::optional<std::string> TellovantMention::userId() const { return shared_->mention->getUserId(); }
int32_t TellovantMention::startIndex() const { return shared_->mention->getStartIndex(); }
int32_t TellovantMention::endIndex() const { return shared_->mention->getEndIndex(); }
std::optional<std::string> TellovantMention::type() const { return shared_->mention->getType(); }

// The post is read through on each call rather than copied, except for the author and the
// mentions, whose wrappers are made on first use and then kept.
TellovantActivityPost::TellovantActivityPost(std::shared_ptr<const Shared> shared) : shared_(std::move(shared)) {}
TellovantActivityPost::~TellovantActivityPost() = default;
std::optional<std::string> TellovantActivityPost::activityId() const { return shared_->post->getId(); }
std::optional<std::string> TellovantActivityPost::text() const { return shared_->post->getText(); }
std::optional<std::string> TellovantActivityPost::imageUrl() const { return shared_->post->getImageUrl(); }
std::optional<std::string> TellovantActivityPost::videoUrl() const { return shared_->post->getVideoUrl(); }
std::optional<std::string> TellovantActivityPost::buttonTitle() const { return shared_->post->getButtonTitle(); }
std::optional<std::string> TellovantActivityPost::buttonAction() const { return shared_->post->getButtonAction(); }
std::optional<std::string> TellovantActivityPost::feedId() const { return shared_->post->getFeedId(); }
// Public times are unsigned and the builder takes them as such, casting to int64_t for the core;
// the cast here undoes that one without loss.
uint64_t TellovantActivityPost::createdAt() const { return static_cast<uint64_t>(shared_->post->getCreatedAt()); }
uint64_t TellovantActivityPost::stickyStart() const { return static_cast<uint64_t>(shared_->post->getStickyStart()); }
uint64_t TellovantActivityPost::stickyEnd() const { return static_cast<uint64_t>(shared_->post->getStickyEnd()); }
bool TellovantActivityPost::isLikedByMe() const { return shared_->post->isLikedByMe(); }
int32_t TellovantActivityPost::likesCount() const { return shared_->post->getLikesCount(); }
int32_t TellovantActivityPost::commentsCount() const { return shared_->post->getCommentsCount(); }

std::shared_ptr<TellovantPostAuthor> TellovantActivityPost::author() const {
  // call_once makes the wrapper a single time even when threads ask together, so every caller gets
  // the same author object. If wrapping throws, the flag stays unset and the next call tries
  // again.
  std::call_once(authorRead_, [this] { author_ = ios::wrapUser<TellovantPostAuthor>(shared_->post->getAuthor()); });
  return author_;
}

// The returned reference is into this post and is valid only as long as the post lives. The list
// is filled once under call_once and not changed here afterwards, so readers need no lock.
const std::vector<std::shared_ptr<TellovantMention>>& TellovantActivityPost::mentions() const {
  std::call_once(mentionsRead_, [this] { mentions_ = ios::mapTo<TellovantMention>(shared_->post->getMentions()); });
  return mentions_;
}

// Both bounds are exclusive, and the date is first cut to whole seconds. With a start of 100 and
// an end of 200, 100.5 becomes 100 and is not sticky, 101 is, 199.9 becomes 199 and is, and 200 is
// not. A post with both bounds 0 is never sticky.
bool TellovantActivityPost::isStickyAt(std::chrono::system_clock::time_point date) const {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count();
  return seconds > shared_->post->getStickyStart() && seconds < shared_->post->getStickyEnd();
}

bool TellovantActivityPost::isEqual(const TellovantActivityPost& other) const {
  // Two wrappers of the same core post are equal without comparing fields; otherwise the core
  // decides. hash also asks the core, so both must keep following the same object.
  return shared_->post == other.shared_->post || shared_->post->equals(*other.shared_->post);
}

uint32_t TellovantActivityPost::hash() const { return shared_->post->hashCode(); }

std::string TellovantActivityPost::description() const { return shared_->post->toString(); }

std::shared_ptr<TellovantMention> TellovantMentionBuilder::build() const {
  return wrapShared<TellovantMention>(
      Mention::builder().withUserId(userId).withEndIndex(endIndex).withStartIndex(startIndex).build());
}

std::shared_ptr<TellovantActivityPost> TellovantActivityPostBuilder::build() const {
  std::vector<std::shared_ptr<Mention>> coreMentions;
  for (const auto& mention : mentions) {
    // Null entries are skipped, so the core post may get fewer mentions than the builder lists.
    // The others pass on their existing core object instead of a rebuilt one.
    if (mention) coreMentions.push_back(mention->shared().mention);
  }
  // A missing author goes in as null. The content call takes its five texts by position, so their
  // order here matters.
  auto post = ActivityPost::builder()
                  .id(activityId)
                  .author(author ? sharedUser(*author) : nullptr)
                  .createdAt(static_cast<int64_t>(createdAt))
                  .content(text, imageUrl, videoUrl, buttonTitle, buttonAction)
                  .stickyStart(static_cast<int64_t>(stickyStart))
                  .feedId(feedId)
                  .stickyEnd(static_cast<int64_t>(stickyEnd))
                  .likesCount(likesCount)
                  .likedByMe(isLikedByMe)
                  .commentsCount(commentsCount)
                  .mentions(coreMentions)
                  .build();
  return wrapShared<TellovantActivityPost>(std::move(post));
}

bool TellovantActivityPostContent::isEqual(const TellovantActivityPostContent& other) const {
  if (this == &other) return true;
  // Requires the same dynamic type, so a subclass object never equals a plain content, whichever
  // side the comparison starts from.
  if (typeid(*this) != typeid(other)) return false;
  return isEqualToContent(other);
}

bool TellovantActivityPostContent::isEqualToContent(const TellovantActivityPostContent& other) const {
  if (text_ != other.text_ || buttonTitle_ != other.buttonTitle_ || buttonAction_ != other.buttonAction_) return false;
  // The image comparison runs only when at least one side has an image; two contents without one
  // count as alike and go on to the video.
  if ((image_ || other.image_) && !ios::isEqualToImage(image_, other.image_)) return false;
  // Compares optionals: two absent videos are equal, while an absent one differs from an empty
  // one.
  return video_ == other.video_;
}

// Covers the same five fields as isEqualToContent, so that equal contents get equal hashes; a
// field added to one must be added to the other. ios::hashOfImage must likewise agree with
// ios::isEqualToImage.
uint64_t TellovantActivityPostContent::hash() const {
  uint64_t hash = hashOf(text_);
  for (uint64_t part :
       {hashOf(buttonTitle_), hashOf(buttonAction_), ios::hashOfImage(image_), hashOf(video_ ? &*video_ : nullptr)}) {
    // Multiplying before adding makes the position of a field count: parts 2 then 3 give 2 * 31 +
    // 3 = 65, but 3 then 2 give 95. Overflow wraps, as the type is unsigned.
    hash = hash * 31 + part;
  }
  return hash;
}

std::string TellovantActivityPostContent::description() const {
  // Absent text prints as (null), while empty text prints as nothing, so the two can be told
  // apart.
  auto text = [](const std::optional<std::string>& value) { return value.value_or("(null)"); };
  return "<TellovantActivityPostContent: self.text=" + text(text_) + ", self.buttonTitle=" + text(buttonTitle_) +
         ", self.buttonAction=" + text(buttonAction_) + ", self.image=" + (image_ ? "Has image" : "No image") +
         ", self.video=" + (video_ ? "Has video" : "No video") + ">";
}

std::shared_ptr<TellovantActivitiesQuery> TellovantActivitiesQuery::postsForGlobalFeed() {
  return postsForFeed(std::string(Tellovant_ActivityFeed_GlobalFeed));
}
std::shared_ptr<TellovantActivitiesQuery> TellovantActivitiesQuery::postsForFeed(std::optional<std::string> feedName) {
  return wrapShared<TellovantActivitiesQuery>(ActivitiesQuery::postsForFeed(std::move(feedName)));
}
std::shared_ptr<TellovantActivitiesQuery> TellovantActivitiesQuery::commentsToPost(
    std::optional<std::string> activityId) {
  return wrapShared<TellovantActivitiesQuery>(ActivitiesQuery::commentsToPost(std::move(activityId)));
}
TellovantActivitiesQuery::TellovantActivitiesQuery(std::shared_ptr<const Shared> shared) : shared_(std::move(shared)) {}
TellovantActivitiesQuery::~TellovantActivitiesQuery() = default;
// The setters keep nothing that the core calls return, so they rely on those calls changing the
// query itself. Shared is const here, but the query it points to is not.
void TellovantActivitiesQuery::setLimit(int32_t limit) { shared_->query->withLimit(limit); }
void TellovantActivitiesQuery::setFilter(int64_t filter, std::optional<std::string> activityId) {
  // The public filter number goes through filterFrom, so an unknown one means no filter rather
  // than an error.
  shared_->query->withFilter(ios::filterFrom(filter), std::move(activityId));
}
void TellovantActivitiesQuery::setIsFriendsFeed(bool isFriendsFeed) { shared_->query->friendsFeed(isFriendsFeed); }
void TellovantActivitiesQuery::setFilterByUser(std::optional<std::string> userId) {
  shared_->query->filterByUser(std::move(userId));
}
void TellovantActivitiesQuery::setTags(std::vector<std::string> tags) { shared_->query->withTags(std::move(tags)); }
bool TellovantActivitiesQuery::isEqual(const TellovantActivitiesQuery& other) const {
  return shared_->query == other.shared_->query || shared_->query->equals(*other.shared_->query);
}
uint32_t TellovantActivitiesQuery::hash() const { return shared_->query->hashCode(); }
std::string TellovantActivitiesQuery::description() const { return shared_->query->toString(); }

std::shared_ptr<TellovantTagsQuery> TellovantTagsQuery::tagsForGlobalFeed() {
  return wrapShared<TellovantTagsQuery>(TagsQuery::tagsForGlobalFeed());
}
std::shared_ptr<TellovantTagsQuery> TellovantTagsQuery::tagsForFeed(std::optional<std::string> feedName) {
  return wrapShared<TellovantTagsQuery>(TagsQuery::tagsForFeed(std::move(feedName)));
}
TellovantTagsQuery::TellovantTagsQuery(std::shared_ptr<const Shared> shared) : shared_(std::move(shared)) {}
TellovantTagsQuery::~TellovantTagsQuery() = default;
void TellovantTagsQuery::setLimit(int32_t limit) { shared_->query->withLimit(limit); }
void TellovantTagsQuery::setName(std::optional<std::string> name) { shared_->query->withName(std::move(name)); }

}  // namespace tellovant

namespace tellovant::ios {

// 1 gives OLDER and 2 gives NEWER; every other number, such as 0, 3 or -1, gives NO_FILTER.
sdk::activities::ActivitiesQuery::Filter filterFrom(int64_t value) {
  using Filter = sdk::activities::ActivitiesQuery::Filter;
  if (value == 1) return Filter::OLDER;
  if (value == 2) return Filter::NEWER;
  return Filter::NO_FILTER;
}

sdk::activities::ReportingReason reportingReasonFrom(int64_t value) {
  using Reason = sdk::activities::ReportingReason;
  // Only 0 means inappropriate content; every other number, 1 and 7 alike, is reported as spam.
  return value == 0 ? Reason(Reason::INAPPROPRIATE_CONTENT) : Reason(Reason::SPAM);
}

// Fills the `target` the caller passes, which must not be null, and returns that same object.
std::shared_ptr<sdk::activities::ActivityPostContentInternal> sharedPostContent(
    const TellovantActivityPostContent& content, std::shared_ptr<sdk::activities::ActivityPostContentInternal> target) {
  target->withText(content.text()).withButton(content.buttonTitle(), content.buttonAction());
  // Only one medium is sent: a video wins over an image when the content has both. With neither,
  // the target's media is left as it was.
  if (content.video()) {
    target->withMediaContent(sdk::internal::mediaupload::MediaContent::withVideoData(content.video()));
  } else if (content.image()) {
    target->withMediaContent(sharedMediaContent(content.image()));
  }
  return target;
}

}  // namespace tellovant::ios
