/*
 * Checks the value types that a media upload is built from: contents that own their bytes, the
 * lookup of result URLs by format, and the closed sets of media kinds and purposes. The tests
 * share no fixture or state; each builds its values inline and reads them back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/mediaupload/media_content.h"
#include "sdk/internal/mediaupload/media_type.h"
#include "sdk/internal/mediaupload/media_url_collection.h"
#include "sdk/internal/mediaupload/purpose.h"

namespace tellovant::sdk::internal::mediaupload {
namespace {

TEST(MediaContentTest, FactoriesKeepACopyAndGiveNullForNull) {
  EXPECT_EQ(MediaContent::withImageData(std::nullopt), nullptr);
  EXPECT_EQ(MediaContent::withVideoData(std::nullopt), nullptr);
  std::vector<uint8_t> bytes{1, 2, 3};
  auto image = MediaContent::withImageData(bytes);
  // Writing to the source after the factory call proves that the bytes were copied: a content that
  // referred to this vector would report 9 first.
  bytes[0] = 9;
  EXPECT_EQ(image->getContent(), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(image->getMediaType(), MediaType::IMAGE);
  EXPECT_EQ(MediaContent::withVideoData(bytes)->getMediaType(), MediaType::VIDEO);
  auto copy = image->getContent();
  // The getter also returns a separate vector, so this write must not reach the stored bytes that
  // contentView reads.
  copy[1] = 9;
  EXPECT_EQ(image->contentView()[1], 2);
}

TEST(MediaContentTest, HasContentNeedsATypeAndAByte) {
  // A single zero byte is enough, because the number of bytes decides and not their value.
  EXPECT_TRUE(MediaContent::withImageData(std::vector<uint8_t>{0})->hasContent());
  EXPECT_FALSE(MediaContent::withImageData(std::vector<uint8_t>{})->hasContent());
  EXPECT_FALSE(MediaContent(std::vector<uint8_t>{1}, std::nullopt).hasContent());
}

TEST(MediaUrlCollectionTest, ImageUrlIsTheOnlyUrlOrTheJpgOne) {
  // With one entry the format key is ignored, so even an mp4 address is returned as the image URL.
  MediaUrlCollection mp4Only(MediaUrlCollection::UrlMap{{"mp4", "https://m/v.mp4"}});
  EXPECT_EQ(mp4Only.getImageUrl(), "https://m/v.mp4");
  EXPECT_EQ(mp4Only.getMp4Url(), "https://m/v.mp4");
  MediaUrlCollection jpgAndGif(MediaUrlCollection::UrlMap{{"jpg", "https://m/i.jpg"}, {"gif", "https://m/i.gif"}});
  EXPECT_EQ(jpgAndGif.getImageUrl(), "https://m/i.jpg");
  EXPECT_EQ(jpgAndGif.getGifUrl(), "https://m/i.gif");
  EXPECT_EQ(jpgAndGif.getMp4Url(), std::nullopt);
  // Two entries without a jpg leave no rule to choose by, so the result is empty rather than the
  // first entry.
  MediaUrlCollection noJpg(MediaUrlCollection::UrlMap{{"gif", "g"}, {"mp4", "m"}});
  EXPECT_EQ(noJpg.getImageUrl(), std::nullopt);
  EXPECT_EQ(MediaUrlCollection(MediaUrlCollection::UrlMap{}).getImageUrl(), std::nullopt);
}

TEST(MediaEnumsTest, OrderAndNames) {
  std::vector<std::string> names;
  for (const auto& purpose : Purpose::values()) names.push_back(purpose.toString());
  EXPECT_EQ(names, (std::vector<std::string>{"ACTIVITY_FEED", "CHAT", "CUSTOM_INVITE_IMAGE",
                                             "CUSTOM_LANDING_PAGE_IMAGE", "USER_AVATAR"}));
  EXPECT_EQ(MediaType::valueOf("VIDEO"), MediaType::VIDEO);
  EXPECT_EQ(MediaType::values().size(), 2u);
  // Names are matched with their case, so the lower-case spelling of USER_AVATAR raises instead of
  // being accepted.
  EXPECT_THROW(Purpose::valueOf("user_avatar"), core::exception::IllegalArgumentException);
}

}  // namespace
}  // namespace tellovant::sdk::internal::mediaupload
