#include "ios-library/Internal/Extensions/tellovant_conversions.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sdk/internal/mediaupload/media_type.h"
#include "tests/support/recording_analytics_event_tracker.h"

namespace conversions_test {

using namespace tellovant;
using namespace tellovant::ios;

const std::vector<uint8_t> kPng{0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3};

TEST(ConversionsTest, ListsAndMapsCrossWithTheirAbsentPartsLeftOut) {
  EXPECT_EQ(asNSArray(std::vector<std::string>{}), std::nullopt);
  EXPECT_EQ(asNSArray(std::vector<std::string>{"a", "b"}), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(arrayWithCoreList(std::optional<std::vector<int>>()), std::vector<int>{});

  const std::map<std::string, std::optional<std::string>> core{{"kept", "1"}, {"empty", ""}, {"absent", std::nullopt}};
  EXPECT_EQ(dictionaryWithCoreMap(core), (TellovantDictionary{{"kept", "1"}, {"empty", ""}}));
  EXPECT_EQ(asHashMap({{"k", "v"}}), (std::unordered_map<std::string, std::string>{{"k", "v"}}));
}

TEST(ConversionsTest, CollectionsBecomeCompactJsonOrTheEmptyFormWhenTheyCannot) {
  EXPECT_EQ(toJson(TellovantDictionary{{"a", "1"}, {"b", "x\"y"}}), R"({"a":"1","b":"x\"y"})");
  EXPECT_EQ(toJson(TellovantIds{"1", "2"}), R"(["1","2"])");
  EXPECT_EQ(toJson(TellovantDictionary{{"bad", "\xff\xfe"}}), "{}");
  EXPECT_EQ(toJson(TellovantIds{"\xc3"}), "[]");
}

TEST(ConversionsTest, ImagesCrossAsTheirBytesAndCompareByThem) {
  const auto image = Image::imageWithData(kPng);
  auto otherEncoding = kPng;
  otherEncoding.push_back(0);
  EXPECT_EQ(Image::imageWithData({}), nullptr);
  EXPECT_TRUE(isEqualToImage(image, Image::imageWithData(kPng)));
  EXPECT_FALSE(isEqualToImage(image, Image::imageWithData(otherEncoding)));
  EXPECT_FALSE(isEqualToImage(image, nullptr));
  EXPECT_FALSE(isEqualToImage(nullptr, nullptr));

  EXPECT_EQ(toCoreByteArray(image), kPng);
  EXPECT_EQ(toCoreByteArray(nullptr), std::nullopt);
  const auto media = sharedMediaContent(image);
  ASSERT_NE(media, nullptr);
  EXPECT_EQ(media->getMediaType(), sdk::internal::mediaupload::MediaType::IMAGE);
  EXPECT_EQ(media->getContent(), kPng);
  EXPECT_EQ(sharedMediaContent(nullptr), nullptr);
}

TEST(ConversionsTest, AWrapperTracksAnEventWithItsDictionary) {
  test_support::RecordingAnalyticsEventTracker tracker;
  trackAnalyticsEvent(tracker, "ui_content_session", {{"duration", "12"}});
  const auto events = tracker.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "ui_content_session");
  EXPECT_EQ(events[0].properties.at("duration"), "12");
}

}  // namespace conversions_test
