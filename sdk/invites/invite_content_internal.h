// The content of an invite: subject and text per language, and an image, video or GIF, each as a URL
// or, before upload, as bytes. An image URL of OMIT_IMAGE ("-") asks that no image be shown. Contents
// come from the server (the app's default and each channel's own) and from the host; the send pipeline
// merges them and hands the result to the channel's plugin.
//
// Immutable once built (made only by its Builder); safe to share between threads. The Builder is not
// synchronised.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/invites/localizable_text.h"

namespace tellovant::sdk::invites {

class InviteContentInternal {
 public:
  using Bytes = std::vector<uint8_t>;
  class Builder;

  static constexpr std::string_view OMIT_IMAGE = "-";

  static Builder createBuilder();

  const std::shared_ptr<const LocalizableText>& getSubject() const { return subject_; }
  const std::shared_ptr<const LocalizableText>& getText() const { return text_; }
  const std::optional<std::string>& getImageUrl() const { return imageUrl_; }
  const std::optional<std::string>& getVideoUrl() const { return videoUrl_; }
  const std::optional<std::string>& getGifUrl() const { return gifUrl_; }
  // Copies of the bytes, or absent.
  std::optional<Bytes> getImage() const { return image_; }
  std::optional<Bytes> getVideo() const { return video_; }

  // Whether there is a non-empty image URL ("-" included) or image bytes.
  bool hasImage() const;
  // Whether the image URL is exactly "-".
  bool shouldOmitImage() const { return imageUrl_ == OMIT_IMAGE; }

  // Equal URLs, subjects and texts (absent equals absent); the bytes take no part.
  bool equals(const InviteContentInternal& other) const;
  friend bool operator==(const InviteContentInternal& a, const InviteContentInternal& b) { return a.equals(b); }
  // Java-style: image URL, subject, text, video URL and GIF URL, 0 for each absent one.
  uint32_t hashCode() const;

 private:
  InviteContentInternal() = default;

  std::shared_ptr<const LocalizableText> subject_;
  std::shared_ptr<const LocalizableText> text_;
  std::optional<std::string> imageUrl_;
  std::optional<Bytes> image_;
  std::optional<std::string> videoUrl_;
  std::optional<std::string> gifUrl_;
  std::optional<Bytes> video_;
};

// Gathers the fields of a content, all absent at first; build may be called again after more changes.
class InviteContentInternal::Builder {
 public:
  Builder() = default;

  // An absent or empty text clears the subject; any other becomes one text for every language.
  Builder& withSubject(const std::optional<std::string>& subject);
  // Null clears the subject.
  Builder& withSubject(std::shared_ptr<const LocalizableText> subject);
  Builder& withText(const std::optional<std::string>& text);
  Builder& withText(std::shared_ptr<const LocalizableText> text);
  // Absent bytes change nothing; present ones are copied.
  Builder& withImage(const std::optional<Bytes>& image);
  Builder& withVideo(const std::optional<Bytes>& video);
  // Absent clears.
  Builder& withImageUrl(std::optional<std::string> imageUrl);
  Builder& withVideoUrl(std::optional<std::string> videoUrl);
  Builder& withGifUrl(std::optional<std::string> gifUrl);

  // A new content of the fields as they stand.
  std::shared_ptr<InviteContentInternal> build() const;

 private:
  InviteContentInternal content_;
};

}  // namespace tellovant::sdk::invites
