// The stand-in for the platform's image object: a decoded bitmap of 8-bit RGBA pixels. It is made from
// the bytes of a PNG, JPEG or GIF file (a GIF gives its first frame) and encoded back as PNG or JPEG.
// Decoding is done by libpng, libjpeg and giflib; a picture of more than MAX_PIXELS pixels is refused
// before its pixels are allocated, so hostile bytes cannot make it take more memory than that.
// Immutable; safe to share between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tellovant::hostkit {

class Image {
 public:
  // The largest picture decoded: 6000 by 6000 pixels, 144 MB of pixels.
  static constexpr uint64_t MAX_PIXELS = 36'000'000;

  // The picture in `data`, or null when the bytes are not a whole PNG, JPEG or GIF picture, or it is
  // larger than MAX_PIXELS.
  static std::shared_ptr<const Image> imageWithData(std::span<const uint8_t> data);
  // A picture of `width` by `height` pixels, rows top to bottom, 4 bytes (R, G, B, A) per pixel.
  // Raises std::invalid_argument when the sizes do not match or the picture is empty or too large.
  Image(uint32_t width, uint32_t height, std::vector<uint8_t> rgba);

  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  const std::vector<uint8_t>& rgba() const { return rgba_; }

  // The picture as a PNG file; none when it cannot be encoded.
  std::optional<std::vector<uint8_t>> pngRepresentation() const;
  // The picture as a JPEG file at `quality` (0.0 smallest, 1.0 best; clamped), alpha dropped; none
  // when it cannot be encoded.
  std::optional<std::vector<uint8_t>> jpegRepresentation(double quality) const;

  friend bool operator==(const Image&, const Image&) = default;

 private:
  uint32_t width_;
  uint32_t height_;
  std::vector<uint8_t> rgba_;
};

}  // namespace tellovant::hostkit
