/*
 * Copies queries, post contents, tag searches and reporting reasons into wire records for
 * requests, and builds posts from the records of replies. The reply side starts at the
 * THActivityPost overload, which calls the author, mention and feed name conversions and passes
 * their results to one post builder. An exception from any of them ends the whole conversion, so
 * no partly filled post is returned. The request side checks nothing: a query that breaks its
 * rules is copied as it stands.
 */
#include "sdk/activities/activities_thrifty_converter.h"

#include <utility>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/thrifty/thrifty_converter_base.h"
#include "sdk/internal/core/util/text_utils.h"
#include "sdk/usermanagement/public_user_access_helper.h"
#include "sdk/usermanagement/thrifty_user_management_converter.h"

namespace tellovant::sdk::activities {

namespace thrifty = internal::generated::thrifty;
using internal::core::exception::NullPointerException;
using internal::core::thrifty::ThriftyConverterBase;
using usermanagement::PublicUserAccessHelper;
using usermanagement::ThriftyUserManagementConverter;

thrifty::THActivitiesQuery ActivitiesThriftyConverter::convert(const ActivitiesQuery& query) {
  const auto access = ActivitiesQueryAccessHelper::decorate(query);
  thrifty::THActivitiesQuery wire;
  wire.limit = access.getLimit();
  // Each getter yields the filtering activity under its own filter alone, so at most one of the
  // two ids is present. OLDER with activity "42" gives beforeId "42" and no afterId; NO_FILTER
  // gives neither.
  wire.beforeId = access.getOlderThanId();
  wire.afterId = access.getNewerThanId();
  wire.userId = access.getUserId();
  wire.friendsFeed = access.isFriendsFeed();
  wire.tags = access.getTags();
  return wire;
}

std::shared_ptr<ActivityPost> ActivitiesThriftyConverter::convert(const thrifty::THActivityPost& post) {
  // Content and author are dereferenced below, so both must be present. An absent post id is not
  // checked and stays absent in the result.
  if (!post.content) throw NullPointerException(std::string("The activity post has no content"));
  if (!post.author) throw NullPointerException(std::string("The activity post has no author"));
  const thrifty::THContent& content = *post.content;
  std::optional<std::string> buttonTitle;
  std::optional<std::string> buttonAction;
  // Title and action are copied independently and the builder decides: a record with a title but
  // no action ends up as a post without a button.
  if (content.button) {
    buttonTitle = content.button->buttonTitle;
    buttonAction = content.button->buttonAction;
  }
  return ActivityPost::builder()
      .id(post.id)
      .commentsCount(ThriftyConverterBase::safeUnbox(post.commentsCount))
      .likesCount(ThriftyConverterBase::safeUnbox(post.likesCount))
      .likedByMe(ThriftyConverterBase::safeUnbox(post.likedByMe))
      .createdAt(ThriftyConverterBase::safeUnboxLong(post.createdAt))
      .stickyStart(ThriftyConverterBase::safeUnboxLong(post.stickyStart))
      .stickyEnd(ThriftyConverterBase::safeUnboxLong(post.stickyEnd))
      .author(convert(*post.author))
      .content(content.text, content.imageUrl, content.videoUrl, std::move(buttonTitle), std::move(buttonAction))
      .feedId(convertFeedId(post.feedId))
      .mentions(convert(post.mentions))
      .build();
}

std::vector<std::shared_ptr<Mention>> ActivitiesThriftyConverter::convert(
    const std::optional<std::vector<thrifty::THMention>>& mentions) {
  std::vector<std::shared_ptr<Mention>> converted;
  if (!mentions) return converted;
  converted.reserve(mentions->size());
  for (const thrifty::THMention& mention : *mentions) {
    // The test is for presence, not value, so an index of 0 passes. One incomplete mention
    // discards the entire list, and with it the post being converted.
    if (!mention.startIdx || !mention.endIdx) {
      throw NullPointerException(std::string("The mention has no start or end index"));
    }
    converted.push_back(Mention::builder()
                            .withUserId(mention.userId)
                            .withType(mention.type)
                            .withStartIndex(*mention.startIdx)
                            .withEndIndex(*mention.endIdx)
                            .build());
  }
  return converted;
}

std::shared_ptr<PostAuthor> ActivitiesThriftyConverter::convert(const thrifty::THPostAuthor& author) {
  auto converted = PostAuthor::Builder(author.id)
                       .setAvatarUrl(author.avatarUrl)
                       .setDisplayName(author.displayName)
                       .setIdentities(ThriftyUserManagementConverter::convert(author.identities))
                       .setVerified(ThriftyConverterBase::safeUnbox(author.verified))
                       .setPublicProperties(author.publicProperties.value_or(usermanagement::PropertyMap()))
                       .build();
  // The builder chain above does not carry the is-app flag, so it is set through the access helper
  // on the finished author, before anyone else holds it.
  PublicUserAccessHelper::setIsApp(*converted, ThriftyConverterBase::safeUnbox(author.isApp));
  return converted;
}

// The button goes out as two flat fields, whereas a reply nests it in a record of its own. The
// language is sent here but not read back by the post conversion.
thrifty::THActivityPostContent ActivitiesThriftyConverter::convert(const ActivityPostContentInternal& content) {
  thrifty::THActivityPostContent wire;
  wire.text = content.getText();
  wire.language = content.getLanguage();
  wire.imageUrl = content.getImageUrl();
  wire.videoUrl = content.getVideoUrl();
  wire.buttonTitle = content.getButtonTitle();
  wire.buttonAction = content.getButtonAction();
  return wire;
}

// A reason added to the enum later goes out as SPAM until it gets its own branch.
thrifty::THReportingReason ActivitiesThriftyConverter::convert(ReportingReason reason) {
  return reason == ReportingReason::INAPPROPRIATE_CONTENT ? thrifty::THReportingReason::INAPPROPRIATE_CONTENT
                                                          : thrifty::THReportingReason::SPAM;
}

thrifty::THTagsQuery ActivitiesThriftyConverter::convert(const TagsQuery& query) {
  thrifty::THTagsQuery wire;
  wire.limit = query.getLimit();
  wire.name = query.getQuery();
  wire.feedId = query.getFeedName();
  return wire;
}

std::string ActivitiesThriftyConverter::convertFeedId(const std::optional<std::string>& feedId) {
  // Absent text must end here, because the lines below dereference the id.
  if (internal::core::util::TextUtils::isEmptyTrimmed(feedId)) return "";
  if (*feedId == ActivitiesQuery::GLOBAL_FEED) return *feedId;
  // "s-news" gives "news" and "s-" alone gives "". The match is exact, so "S-news" or an id with a
  // leading space falls through to the empty result.
  if (feedId->starts_with(CUSTOM_FEED_PREFIX)) return feedId->substr(CUSTOM_FEED_PREFIX.size());
  return "";
}

}  // namespace tellovant::sdk::activities
