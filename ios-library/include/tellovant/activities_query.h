// Queries of activity feeds: the posts of a feed or the comments of a post (TellovantActivitiesQuery),
// and a search of a feed's tags (TellovantTagsQuery). Setters change the query in place until it is
// handed to a call; the library checks names and limits when the call runs. Not synchronised.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tellovant {

class TellovantActivitiesQuery final {
 public:
  // Paging filter values of setFilter.
  static constexpr int64_t FilterNone = 0;
  static constexpr int64_t FilterOlder = 1;
  static constexpr int64_t FilterNewer = 2;

  // The library's query behind this one; defined inside the library.
  struct Shared;

  // The posts of the global feed or of a feed named by the host; the comments of a post.
  static std::shared_ptr<TellovantActivitiesQuery> postsForGlobalFeed();
  static std::shared_ptr<TellovantActivitiesQuery> postsForFeed(std::optional<std::string> feedName);
  static std::shared_ptr<TellovantActivitiesQuery> commentsToPost(std::optional<std::string> activityId);

  explicit TellovantActivitiesQuery(std::shared_ptr<const Shared> shared);
  ~TellovantActivitiesQuery();
  TellovantActivitiesQuery(const TellovantActivitiesQuery&) = delete;
  TellovantActivitiesQuery& operator=(const TellovantActivitiesQuery&) = delete;

  void setLimit(int32_t limit);
  // Activities older (FilterOlder) or newer (FilterNewer) than the one named; any other value: no filter.
  void setFilter(int64_t filter, std::optional<std::string> activityId);
  // Only posts of the current user's friends.
  void setIsFriendsFeed(bool isFriendsFeed);
  // Only posts of that user.
  void setFilterByUser(std::optional<std::string> userId);
  // Only posts with these tags.
  void setTags(std::vector<std::string> tags);

  bool isEqual(const TellovantActivitiesQuery& other) const;
  uint32_t hash() const;
  std::string description() const;

  const Shared& shared() const { return *shared_; }

 private:
  const std::shared_ptr<const Shared> shared_;
};

class TellovantTagsQuery final {
 public:
  // The library's query behind this one; defined inside the library.
  struct Shared;

  static std::shared_ptr<TellovantTagsQuery> tagsForGlobalFeed();
  static std::shared_ptr<TellovantTagsQuery> tagsForFeed(std::optional<std::string> feedName);

  explicit TellovantTagsQuery(std::shared_ptr<const Shared> shared);
  ~TellovantTagsQuery();
  TellovantTagsQuery(const TellovantTagsQuery&) = delete;
  TellovantTagsQuery& operator=(const TellovantTagsQuery&) = delete;

  void setLimit(int32_t limit);
  // The text the tags start with.
  void setName(std::optional<std::string> name);

  const Shared& shared() const { return *shared_; }

 private:
  const std::shared_ptr<const Shared> shared_;
};

}  // namespace tellovant
