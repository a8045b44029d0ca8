// A search for the tags used in one feed: the feed's name, the text the tags are matched against ("" by
// default) and how many tags to return (5 by default). Nothing is checked here; the tag search checks
// the limit and the feed name. The feed name is set at creation; only TagsQueryAccessHelper changes it.
// Not synchronised: set it up on one thread, then hand it to one call.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tellovant::sdk::activities {

class TagsQueryAccessHelper;

class TagsQuery {
 public:
  static constexpr std::string_view DEFAULT_QUERY = "";
  static constexpr int32_t DEFAULT_LIMIT = 5;

  TagsQuery(const TagsQuery&) = delete;
  TagsQuery& operator=(const TagsQuery&) = delete;

  static std::shared_ptr<TagsQuery> tagsForGlobalFeed();
  static std::shared_ptr<TagsQuery> tagsForFeed(std::optional<std::string> feedName);

  // Each setter returns this same query.
  // The search text.
  TagsQuery& withName(std::optional<std::string> name);
  TagsQuery& withLimit(int32_t limit);

  const std::optional<std::string>& getFeedName() const { return feedName_; }
  const std::optional<std::string>& getQuery() const { return query_; }
  int32_t getLimit() const { return limit_; }

 private:
  friend class TagsQueryAccessHelper;

  explicit TagsQuery(std::optional<std::string> feedName) : feedName_(std::move(feedName)) {}

  std::optional<std::string> feedName_;
  std::optional<std::string> query_ = std::string(DEFAULT_QUERY);
  int32_t limit_ = DEFAULT_LIMIT;
};

class TagsQueryAccessHelper {
 public:
  TagsQueryAccessHelper() = delete;

  // Stores `feedName` into `query`.
  static void setFeedName(TagsQuery& query, std::optional<std::string> feedName) {
    query.feedName_ = std::move(feedName);
  }
};

}  // namespace tellovant::sdk::activities
