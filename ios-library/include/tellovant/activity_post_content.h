// What the host posts to a feed or as a comment: text, a button (title and action) and an image or a
// video (the video wins when both are set). A plain value; not synchronised.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <tellovant/image.h>
#include <tellovant/types.h>

namespace tellovant {

class TellovantActivityPostContent {
 public:
  const std::optional<std::string>& text() const { return text_; }
  void setText(std::optional<std::string> text) { text_ = std::move(text); }
  const std::optional<std::string>& buttonTitle() const { return buttonTitle_; }
  void setButtonTitle(std::optional<std::string> buttonTitle) { buttonTitle_ = std::move(buttonTitle); }
  const std::optional<std::string>& buttonAction() const { return buttonAction_; }
  void setButtonAction(std::optional<std::string> buttonAction) { buttonAction_ = std::move(buttonAction); }
  const std::shared_ptr<const Image>& image() const { return image_; }
  void setImage(std::shared_ptr<const Image> image) { image_ = std::move(image); }
  const std::optional<TellovantData>& video() const { return video_; }
  void setVideo(std::optional<TellovantData> video) { video_ = std::move(video); }

  // Same object, or equal text, button title, button action, image bytes and video bytes (two absent
  // values are equal).
  bool isEqual(const TellovantActivityPostContent& other) const;
  bool isEqualToContent(const TellovantActivityPostContent& other) const;
  // Chained over the same fields; equal contents have equal hashes.
  uint64_t hash() const;
  // "<TellovantActivityPostContent: self.text=…, self.buttonTitle=…, self.buttonAction=…,
  // self.image=Has image|No image, self.video=Has video|No video>"; never the bytes.
  std::string description() const;

 private:
  std::optional<std::string> text_;
  std::optional<std::string> buttonTitle_;
  std::optional<std::string> buttonAction_;
  std::shared_ptr<const Image> image_;
  std::optional<TellovantData> video_;
};

}  // namespace tellovant
