// An image the host hands the library (an avatar, a post picture, an invite picture) or receives from it.
// It is carried as its encoded bytes, which is how images cross into the library: PNG data for the
// images the host makes. Immutable; share it freely between threads.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tellovant {

class Image {
 public:
  // An image of the encoded bytes `data`; null when there are none.
  static std::shared_ptr<const Image> imageWithData(std::vector<uint8_t> data);

  // The encoded bytes.
  const std::vector<uint8_t>& data() const { return data_; }
  // Whether `other` is an image with exactly the same bytes; false for no image. Two encodings of the
  // same picture are different images.
  bool isEqualToImage(const std::shared_ptr<const Image>& other) const;

  explicit Image(std::vector<uint8_t> data) : data_(std::move(data)) {}

 private:
  const std::vector<uint8_t> data_;
};

}  // namespace tellovant
