#include <tellovant/image.h>

namespace tellovant {

std::shared_ptr<const Image> Image::imageWithData(std::vector<uint8_t> data) {
  if (data.empty()) return nullptr;
  return std::make_shared<const Image>(std::move(data));
}

bool Image::isEqualToImage(const std::shared_ptr<const Image>& other) const {
  return other && other->data_ == data_;
}

}  // namespace tellovant
