// Feed posts and comments as the host app reads them: the post, its author and its mentions, read-only
// views of the library's own objects, and the builders with which a host (or its tests) makes posts and
// mentions of its own. Times are seconds since 1970. Views are thread-safe; builders are not
// synchronised.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <tellovant/public_user.h>

namespace tellovant {

// Why a post is reported (Tellovant::reportActivity).
inline constexpr int64_t TellovantReportingReasonInappropriateContent = 0;
inline constexpr int64_t TellovantReportingReasonSpam = 1;

class TellovantPostAuthor final : public TellovantPublicUser {
 public:
  using TellovantPublicUser::TellovantPublicUser;

  // Whether the server marks the author as verified.
  bool verified() const;
};

class TellovantMention final {
 public:
  // The library's mention behind this view; defined inside the library.
  struct Shared;

  explicit TellovantMention(std::shared_ptr<const Shared> shared);
  ~TellovantMention();
  TellovantMention(const TellovantMention&) = delete;
  TellovantMention& operator=(const TellovantMention&) = delete;

  std::optional<std::string> userId() const;
  // Where the mention starts and ends in the post's text.
  int32_t startIndex() const;
  int32_t endIndex() const;
  // Tellovant_MentionType_User or Tellovant_MentionType_App.
  std::optional<std::string> type() const;

  const Shared& shared() const { return *shared_; }

 private:
  const std::shared_ptr<const Shared> shared_;
};

class TellovantActivityPost final {
 public:
  // The library's post behind this view; defined inside the library.
  struct Shared;

  explicit TellovantActivityPost(std::shared_ptr<const Shared> shared);
  ~TellovantActivityPost();
  TellovantActivityPost(const TellovantActivityPost&) = delete;
  TellovantActivityPost& operator=(const TellovantActivityPost&) = delete;

  std::optional<std::string> activityId() const;
  std::optional<std::string> text() const;
  std::optional<std::string> imageUrl() const;
  std::optional<std::string> videoUrl() const;
  std::optional<std::string> buttonTitle() const;
  std::optional<std::string> buttonAction() const;
  std::optional<std::string> feedId() const;
  uint64_t createdAt() const;
  uint64_t stickyStart() const;
  uint64_t stickyEnd() const;
  bool isLikedByMe() const;
  int32_t likesCount() const;
  int32_t commentsCount() const;
  // Made on first read and kept.
  std::shared_ptr<TellovantPostAuthor> author() const;
  const std::vector<std::shared_ptr<TellovantMention>>& mentions() const;
  // Whether `date` lies strictly between the sticky start and end.
  bool isStickyAt(std::chrono::system_clock::time_point date) const;

  // Whether the two library posts are equal.
  bool isEqual(const TellovantActivityPost& other) const;
  uint32_t hash() const;
  std::string description() const;

  const Shared& shared() const { return *shared_; }

 private:
  const std::shared_ptr<const Shared> shared_;
  mutable std::once_flag authorRead_;
  mutable std::shared_ptr<TellovantPostAuthor> author_;
  mutable std::once_flag mentionsRead_;
  mutable std::vector<std::shared_ptr<TellovantMention>> mentions_;
};

// Makes a mention: user id and positions; its type is the library's default.
class TellovantMentionBuilder {
 public:
  std::optional<std::string> userId;
  int32_t startIndex = 0;
  int32_t endIndex = 0;

  std::shared_ptr<TellovantMention> build() const;
};

// Makes a post of the host's values.
class TellovantActivityPostBuilder {
 public:
  std::optional<std::string> activityId;
  std::optional<std::string> text;
  std::optional<std::string> buttonTitle;
  std::optional<std::string> buttonAction;
  std::optional<std::string> imageUrl;
  std::optional<std::string> videoUrl;
  std::optional<std::string> feedId;
  uint64_t createdAt = 0;
  uint64_t stickyStart = 0;
  uint64_t stickyEnd = 0;
  std::shared_ptr<TellovantPostAuthor> author;
  bool isLikedByMe = false;
  int32_t likesCount = 0;
  int32_t commentsCount = 0;
  std::vector<std::shared_ptr<TellovantMention>> mentions;

  std::shared_ptr<TellovantActivityPost> build() const;
};

}  // namespace tellovant
