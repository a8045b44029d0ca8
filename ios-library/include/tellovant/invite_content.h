// The content of an invite. TellovantInviteContent is a read-only view of content the library holds (a
// channel's own content); TellovantMutableInviteContent is the content a host app writes for a send,
// with its own subject, text, image (or image URL: the one set last wins) and video. Texts read in the
// current language. Views are thread-safe; a mutable content is not synchronised.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <tellovant/image.h>
#include <tellovant/types.h>

namespace tellovant {

class TellovantInviteContent {
 public:
  // The library's content behind this view; defined inside the library.
  struct Shared;

  // A view of `shared`, or of no library content at all when it is null.
  explicit TellovantInviteContent(std::shared_ptr<const Shared> shared);
  virtual ~TellovantInviteContent();
  TellovantInviteContent(const TellovantInviteContent&) = delete;
  TellovantInviteContent& operator=(const TellovantInviteContent&) = delete;

  virtual std::optional<std::string> imageUrl() const;
  virtual std::shared_ptr<const Image> image() const;
  virtual std::optional<std::string> subject() const;
  virtual std::optional<std::string> text() const;
  std::optional<std::string> videoUrl() const;
  std::optional<std::string> gifUrl() const;
  // Whether the content asks that no image be shown.
  bool shouldOmitImage() const;

  // Same object, or a content of the same class whose image URL, image bytes, subject, text, video URL,
  // GIF URL and library content are equal (two absent values are equal).
  bool isEqual(const TellovantInviteContent& other) const;
  bool isEqualToContent(const TellovantInviteContent& other) const;
  // Chained over the same fields; equal contents have equal hashes.
  uint64_t hash() const;

  // The library's content, or null.
  const Shared* shared() const { return shared_.get(); }

 private:
  const std::shared_ptr<const Shared> shared_;
};

class TellovantMutableInviteContent final : public TellovantInviteContent {
 public:
  // Nothing set.
  TellovantMutableInviteContent();

  std::optional<std::string> imageUrl() const override { return imageUrl_; }
  std::shared_ptr<const Image> image() const override { return image_; }
  std::optional<std::string> subject() const override { return subject_; }
  std::optional<std::string> text() const override { return text_; }
  const std::optional<TellovantData>& video() const { return video_; }

  // Stores the image and drops the image URL, whatever the value.
  void setImage(std::shared_ptr<const Image> image);
  // Stores the image URL and drops the image, whatever the value.
  void setImageUrl(std::optional<std::string> imageUrl);
  void setSubject(std::optional<std::string> subject) { subject_ = std::move(subject); }
  void setText(std::optional<std::string> text) { text_ = std::move(text); }
  void setVideo(std::optional<TellovantData> video) { video_ = std::move(video); }

 private:
  std::optional<std::string> imageUrl_;
  std::shared_ptr<const Image> image_;
  std::optional<std::string> subject_;
  std::optional<std::string> text_;
  std::optional<TellovantData> video_;
};

}  // namespace tellovant
