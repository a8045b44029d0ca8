// What an invite channel plugin presents: the invite's texts (placeholders already filled), the sender's
// name, the invite link and the media. A plain value; not synchronised.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <tellovant/image.h>

namespace tellovant {

// Carries the pieces of one invite as independent optional fields, each filled by its setter and
// read back through its getter. A new package has every field absent, and no setter checks or
// changes another field, so a reader must test each one before use. Setters take their argument by
// value and move it in.
class TellovantInvitePackage {
 public:
  // The reference points into the package: a later setSubject changes what it shows, and it
  // dangles once the package is destroyed.
  const std::optional<std::string>& subject() const { return subject_; }
  void setSubject(std::optional<std::string> subject) { subject_ = std::move(subject); }
  const std::optional<std::string>& text() const { return text_; }
  // std::nullopt clears the text, while an empty string still counts as present.
  void setText(std::optional<std::string> text) { text_ = std::move(text); }
  const std::optional<std::string>& userName() const { return userName_; }
  void setUserName(std::optional<std::string> userName) { userName_ = std::move(userName); }
  const std::optional<std::string>& imageUrl() const { return imageUrl_; }
  void setImageUrl(std::optional<std::string> imageUrl) { imageUrl_ = std::move(imageUrl); }
  const std::optional<std::string>& referralUrl() const { return referralUrl_; }
  void setReferralUrl(std::optional<std::string> referralUrl) { referralUrl_ = std::move(referralUrl); }
  const std::shared_ptr<const Image>& image() const { return image_; }
  // Copies of the package share this one Image rather than duplicating it; null removes it.
  void setImage(std::shared_ptr<const Image> image) { image_ = std::move(image); }
  const std::optional<std::string>& gifUrl() const { return gifUrl_; }
  void setGifUrl(std::optional<std::string> gifUrl) { gifUrl_ = std::move(gifUrl); }
  const std::optional<std::string>& videoUrl() const { return videoUrl_; }
  void setVideoUrl(std::optional<std::string> videoUrl) { videoUrl_ = std::move(videoUrl); }

 private:
  std::optional<std::string> subject_;
  std::optional<std::string> text_;
  std::optional<std::string> userName_;
  std::optional<std::string> imageUrl_;
  std::optional<std::string> referralUrl_;
  std::shared_ptr<const Image> image_;
  std::optional<std::string> gifUrl_;
  std::optional<std::string> videoUrl_;
};

}  // namespace tellovant
