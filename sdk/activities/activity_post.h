// One post of a feed or one comment of a post, as the server reports it: id, content (text, image and
// video URLs, an optional button), author, times in seconds since 1970, comment and like counts, whether
// the current user likes it, the public name of its feed and the mentions inside its text. The same class
// serves posts and comments; the request that produced it tells which. Posts come from the wire
// conversion or a Builder and are not changed afterwards; share them read-only.
//
// Equality compares every field (mentions in any order, each by identity); the hash leaves the mentions
// out. Hashes are Java-style, in 32-bit arithmetic.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/activities/mention.h"
#include "sdk/activities/post_author.h"
#include "sdk/internal/core/util/named_enum.h"

namespace tellovant::sdk::activities {

class ActivityPost {
 public:
  // What a query reads or a content creates: posts of a feed, or comments of one activity.
  class Type : public internal::core::util::NamedEnum<Type> {
   public:
    enum Value : int32_t { POST, COMMENT };
    static constexpr std::array<std::string_view, 2> NAMES{"POST", "COMMENT"};

    constexpr Type(Value value) : NamedEnum(value) {}
    constexpr operator Value() const { return static_cast<Value>(ordinal()); }
  };

  class Builder;

  // What a post shows: text, image URL, video URL and a button. Equality and hash cover the text, the
  // image URL and the button, not the video URL. Immutable.
  class Content {
   public:
    // A button's label and the action the host app runs for it; the library never reads the action.
    class Button {
     public:
      Button(std::optional<std::string> title, std::optional<std::string> action);
      const std::optional<std::string>& getTitle() const { return title_; }
      const std::optional<std::string>& getAction() const { return action_; }
      friend bool operator==(const Button&, const Button&) = default;
      uint32_t hashCode() const;

     private:
      std::optional<std::string> title_;
      std::optional<std::string> action_;
    };

    Content(std::optional<std::string> text, std::optional<std::string> imageUrl, std::optional<Button> button,
            std::optional<std::string> videoUrl);

    const std::optional<std::string>& getText() const { return text_; }
    const std::optional<std::string>& getImageUrl() const { return imageUrl_; }
    const std::optional<Button>& getButton() const { return button_; }
    const std::optional<std::string>& getVideoUrl() const { return videoUrl_; }

    friend bool operator==(const Content& a, const Content& b) {
      return a.text_ == b.text_ && a.imageUrl_ == b.imageUrl_ && a.button_ == b.button_;
    }
    uint32_t hashCode() const;

   private:
    std::optional<std::string> text_;
    std::optional<std::string> imageUrl_;
    std::optional<Button> button_;
    std::optional<std::string> videoUrl_;
  };

  ActivityPost(const ActivityPost&) = delete;
  ActivityPost& operator=(const ActivityPost&) = delete;

  // A builder filling a new post.
  static Builder builder();

  const std::optional<std::string>& getId() const { return id_; }
  const std::optional<Content>& getContent() const { return content_; }
  const std::shared_ptr<PostAuthor>& getAuthor() const { return author_; }
  int64_t getCreatedAt() const { return createdAt_; }
  // The window during which the post is among its feed's sticky posts.
  int64_t getStickyStart() const { return stickyStart_; }
  int64_t getStickyEnd() const { return stickyEnd_; }
  int32_t getCommentsCount() const { return commentsCount_; }
  int32_t getLikesCount() const { return likesCount_; }
  bool isLikedByMe() const { return likedByMe_; }
  // "g-global", a custom feed's name, or empty when the server named no recognised feed.
  const std::optional<std::string>& getFeedId() const { return feedId_; }
  const std::vector<std::shared_ptr<Mention>>& getMentions() const { return mentions_; }

  // The content's values; absent when there is no content.
  std::optional<std::string> getText() const;
  std::optional<std::string> getImageUrl() const;
  std::optional<std::string> getVideoUrl() const;
  std::optional<std::string> getButtonTitle() const;
  std::optional<std::string> getButtonAction() const;
  // Whether the content has that value, not empty (blanks count).
  bool hasText() const;
  bool hasImage() const;
  bool hasVideo() const;
  bool hasButton() const;

  bool equals(const ActivityPost& other) const;
  friend bool operator==(const ActivityPost& a, const ActivityPost& b) { return a.equals(b); }
  uint32_t hashCode() const;
  // "ActivityPost{id='…', text='…', imageUrl='…', videoUrl='…', buttonTitle='…', buttonAction='…'}",
  // absent values as null.
  std::string toString() const;

 private:
  ActivityPost() = default;

  std::optional<std::string> id_;
  std::optional<Content> content_;
  std::shared_ptr<PostAuthor> author_;
  int64_t createdAt_ = 0;
  int64_t stickyStart_ = 0;
  int64_t stickyEnd_ = 0;
  int32_t commentsCount_ = 0;
  bool likedByMe_ = false;
  int32_t likesCount_ = 0;
  std::optional<std::string> feedId_;
  std::vector<std::shared_ptr<Mention>> mentions_;
};

// Fills one post: every setter writes into it and returns the builder, and `build` returns that post
// itself, so a builder serves one post.
class ActivityPost::Builder {
 public:
  Builder& id(std::optional<std::string> id);
  Builder& commentsCount(int32_t commentsCount);
  Builder& likesCount(int32_t likesCount);
  Builder& likedByMe(bool likedByMe);
  Builder& createdAt(int64_t createdAt);
  Builder& stickyStart(int64_t stickyStart);
  Builder& stickyEnd(int64_t stickyEnd);
  Builder& author(std::shared_ptr<PostAuthor> author);
  Builder& feedId(std::optional<std::string> feedId);
  // Stores a copy of the list; absent gives an empty list.
  Builder& mentions(const std::optional<std::vector<std::shared_ptr<Mention>>>& mentions);
  // Replaces the content; it gets a button only when both the title and the action are present.
  Builder& content(std::optional<std::string> text, std::optional<std::string> imageUrl,
                   std::optional<std::string> videoUrl, std::optional<std::string> buttonTitle,
                   std::optional<std::string> buttonAction);
  // Deprecated: the five-value form without a video URL.
  Builder& content(std::optional<std::string> text, std::optional<std::string> imageUrl,
                   std::optional<std::string> buttonTitle, std::optional<std::string> buttonAction);
  std::shared_ptr<ActivityPost> build() const { return post_; }

 private:
  friend class ActivityPost;
  Builder() : post_(new ActivityPost()) {}

  const std::shared_ptr<ActivityPost> post_;
};

}  // namespace tellovant::sdk::activities
