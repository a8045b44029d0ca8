/*
 * Answers size, PNG bytes and equality from the platform picture held in the shared state.
 */
#include <tellovant/image.h>

#include <utility>

#include "ios-library/Internal/Extensions/tellovant_image_shared.h"

namespace tellovant {

std::shared_ptr<const Image> Image::imageWithData(std::span<const uint8_t> data) {
  return ios::wrapImage(hostkit::Image::imageWithData(data));
}

Image::Image(std::shared_ptr<const Shared> shared) : shared_(std::move(shared)) {}

Image::~Image() = default;

uint32_t Image::width() const { return shared_->image->width(); }

uint32_t Image::height() const { return shared_->image->height(); }

const std::optional<std::vector<uint8_t>>& Image::pngData() const {
  // Concurrent first callers wait for one encoding; later calls reuse its result, even when that
  // is no PNG.
  std::call_once(pngMade_, [this] { png_ = shared_->image->pngRepresentation(); });
  return png_;
}

bool Image::isEqualToImage(const std::shared_ptr<const Image>& other) const {
  if (!other) return false;
  const auto& mine = pngData();
  const auto& theirs = other->pngData();
  // Without the has_value check, two images that cannot be encoded would compare as equal, since
  // two empty optionals match.
  return mine.has_value() && mine == theirs;
}

}  // namespace tellovant

namespace tellovant::ios {

std::shared_ptr<const Image> wrapImage(std::shared_ptr<const hostkit::Image> image) {
  // Width, height and pngData dereference the picture unchecked, so a null one must stop here.
  if (!image) return nullptr;
  return std::make_shared<const Image>(std::make_shared<const Image::Shared>(Image::Shared{std::move(image)}));
}

}  // namespace tellovant::ios
