// Downloaded bytes decoded as an image: PNG, JPEG and GIF, whatever they hold, must decode or be
// refused without a crash or an allocation beyond the pixel cap; a decoded image encodes again.
#include <cstddef>
#include <cstdint>
#include <span>

#include "hostkit/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto image = tellovant::hostkit::Image::imageWithData(std::span<const uint8_t>(data, size));
  if (image && image->width() * static_cast<uint64_t>(image->height()) <= 4096) {
    (void)image->pngRepresentation();
  }
  return 0;
}
