// Pictures for tests, as the files a host would have: PNG bytes of a small picture whose pixels follow
// from `shade`, so that two shades give two different pictures.
#pragma once

#include <cstdint>
#include <vector>

#include "hostkit/image.h"

namespace tellovant::test_support {

inline std::vector<uint8_t> samplePng(uint8_t shade, uint32_t width = 2, uint32_t height = 2) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, shade);
  return *hostkit::Image(width, height, std::move(rgba)).pngRepresentation();
}

}  // namespace tellovant::test_support
