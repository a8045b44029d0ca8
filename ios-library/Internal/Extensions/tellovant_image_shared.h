// The platform's picture behind a public Image, and the way between the two. Inside the library only.
#pragma once

#include <memory>

#include <tellovant/image.h>

#include "hostkit/image.h"

namespace tellovant {

struct Image::Shared {
  std::shared_ptr<const hostkit::Image> image;
};

}  // namespace tellovant

namespace tellovant::ios {

// The public Image of a platform picture; null for none.
std::shared_ptr<const Image> wrapImage(std::shared_ptr<const hostkit::Image> image);

}  // namespace tellovant::ios
