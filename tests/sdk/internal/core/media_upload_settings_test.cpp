/*
 * Checks the upload limit and the chunk sizes kept per network type, with their defaults for
 * absent values. Sizes are given as optional 64-bit numbers, but a chunk size is read back as its
 * low 32 bits.
 */
#include "sdk/internal/core/media_upload_settings.h"

#include <gtest/gtest.h>

namespace tellovant::sdk::internal::core {
namespace {

TEST(MediaUploadSettingsTest, AbsentLimitMeansTenMebibytes) {
  // 10 * 1024 * 1024 = 10485760.
  EXPECT_EQ(MediaUploadSettings("https://up", std::nullopt).getUploadFileSizeLimit(), 10485760);
  MediaUploadSettings given("https://up", 5);
  EXPECT_EQ(given.getUploadFileSizeLimit(), 5);
  EXPECT_EQ(given.getUploadUrl(), "https://up");
}

TEST(MediaUploadSettingsTest, ChunkSizesDefaultAndKeepTheirLow32Bits) {
  MediaUploadSettings settings("https://up", std::nullopt);
  EXPECT_EQ(settings.getUploadChunkSize(MediaUploadSettings::UPLOAD_SIZE_WIFI), 512000);
  settings.setUploadChunkSize(MediaUploadSettings::UPLOAD_SIZE_WIFI, 1048576);
  settings.setUploadChunkSize(MediaUploadSettings::UPLOAD_SIZE_LTE, std::nullopt);
  // 2^32 has only zeros in its low 32 bits, so it reads back as 0. That is a size that was set,
  // not an absent one, and does not fall back to 512000.
  settings.setUploadChunkSize(MediaUploadSettings::UPLOAD_SIZE_3G, int64_t{1} << 32);
  // 4294967296 + 7 keeps only the 7.
  settings.setUploadChunkSize(MediaUploadSettings::UPLOAD_SIZE_OTHER, (int64_t{1} << 32) + 7);
  // Plain texts are used here to pin the key behind each constant.
  EXPECT_EQ(settings.getUploadChunkSize("WIFI"), 1048576);
  EXPECT_EQ(settings.getUploadChunkSize("LTE"), 512000);
  EXPECT_EQ(settings.getUploadChunkSize("3G"), 0);
  EXPECT_EQ(settings.getUploadChunkSize("OTHER"), 7);
  // A later size for the same key replaces the earlier one, an absent one included.
  settings.setUploadChunkSize("WIFI", std::nullopt);
  EXPECT_EQ(settings.getUploadChunkSize("WIFI"), 512000);
  EXPECT_EQ(settings.getUploadChunkSize("wifi"), 512000);
}

}  // namespace
}  // namespace tellovant::sdk::internal::core
