// The platform image stand-in: PNG, JPEG and GIF bytes decode to RGBA pixels, encodings round-trip,
// and bytes that are no image, or announce a picture too large to hold, give no image.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hostkit/image.h"

namespace tellovant::hostkit {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Image checkerboard() {
  return Image(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128});
}

void putBigEndian(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

TEST(ImageTest, PngRoundTripsExactlyAndJpegKeepsTheSize) {
  const auto png = checkerboard().pngRepresentation();
  ASSERT_TRUE(png);
  const auto fromPng = Image::imageWithData(*png);
  ASSERT_NE(fromPng, nullptr);
  EXPECT_EQ(*fromPng, checkerboard());

  const auto jpeg = checkerboard().jpegRepresentation(0.0);
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(Bytes(jpeg->begin(), jpeg->begin() + 3), (Bytes{0xFF, 0xD8, 0xFF}));
  const auto fromJpeg = Image::imageWithData(*jpeg);
  ASSERT_NE(fromJpeg, nullptr);
  EXPECT_EQ(fromJpeg->width(), 2u);
  EXPECT_EQ(fromJpeg->height(), 2u);
  EXPECT_EQ(fromJpeg->rgba()[3], 255) << "JPEG pixels are opaque";
}

TEST(ImageTest, AGifGivesItsFirstFrame) {
  // One red pixel: a two-colour table (red, black) and the LZW data of index 0.
  const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                        ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                        35);
  const auto image = Image::imageWithData(bytesOf(gif));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->rgba(), (Bytes{255, 0, 0, 255}));
}

TEST(ImageTest, BytesThatAreNoWholeImageGiveNone) {
  const auto png = *checkerboard().pngRepresentation();
  for (const Bytes& bytes : {Bytes{}, bytesOf("<html>not found</html>"), Bytes(png.begin(), png.begin() + 40),
                             bytesOf("GIF89a"), Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00}}) {
    EXPECT_EQ(Image::imageWithData(bytes), nullptr);
  }
}

TEST(ImageTest, APictureAnnouncedLargerThanTheCapIsRefusedBeforeItsPixelsAreAllocated) {
  auto png = *checkerboard().pngRepresentation();
  // The header chunk: length, "IHDR", width, height... and its CRC over type and data.
  putBigEndian(png, 16, 100000);
  putBigEndian(png, 20, 100000);
  putBigEndian(png, 29, static_cast<uint32_t>(crc32(0, png.data() + 12, 17)));
  EXPECT_EQ(Image::imageWithData(png), nullptr);
}

}  // namespace
}  // namespace tellovant::hostkit
