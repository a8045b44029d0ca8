// A picture the host hands the library (an avatar, a post picture, an invite picture) or receives from
// it. It is made from the bytes of a PNG, JPEG or GIF file and crosses into the library as its PNG
// representation. Immutable; share it freely between threads.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace tellovant {

class Image {
 public:
  // The platform's picture behind this one; defined inside the library.
  struct Shared;

  // The picture in `data` (a PNG, JPEG or GIF file); null when the bytes are not a whole picture.
  static std::shared_ptr<const Image> imageWithData(std::span<const uint8_t> data);

  explicit Image(std::shared_ptr<const Shared> shared);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  uint32_t width() const;
  uint32_t height() const;
  // The picture as a PNG file, made once; none when it cannot be encoded.
  const std::optional<std::vector<uint8_t>>& pngData() const;
  // Whether `other` is a picture whose PNG representation is byte for byte this one's; false for none.
  bool isEqualToImage(const std::shared_ptr<const Image>& other) const;

  const Shared& shared() const { return *shared_; }

 private:
  const std::shared_ptr<const Shared> shared_;
  mutable std::once_flag pngMade_;
  mutable std::optional<std::vector<uint8_t>> png_;
};

}  // namespace tellovant
