/*
 * Checks the helpers that carry values between the platform side and the core: lists, maps, JSON
 * text, images, analytics events and referrers. Most checks pass a value through one helper and
 * compare the result, with the weight on absent, empty and malformed input. The last two tests
 * hand the helper a recording tracker or a store over fake storage, then read back what arrived
 * there.
 */
#include "ios-library/Internal/Extensions/tellovant_conversions.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sdk/internal/mediaupload/media_type.h"
#include "sdk/internal/core/local_storage_key.h"
#include "tests/support/fake_local_storage.h"
#include "tests/support/fake_session_state_checker.h"
#include "tests/support/recording_analytics_event_tracker.h"
#include "tests/support/sample_images.h"

namespace conversions_test {

using namespace tellovant;
using namespace tellovant::ios;

TEST(ConversionsTest, ListsAndMapsCrossWithTheirAbsentPartsLeftOut) {
  // An empty list crosses as absent, and in the other direction an absent list comes back as an
  // empty one, so callers there need no check for a missing value.
  EXPECT_EQ(asNSArray(std::vector<std::string>{}), std::nullopt);
  EXPECT_EQ(asNSArray(std::vector<std::string>{"a", "b"}), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(arrayWithCoreList(std::optional<std::vector<int>>()), std::vector<int>{});

  // An empty string counts as a value and is kept; the entry without a value is the one dropped.
  const std::map<std::string, std::optional<std::string>> core{{"kept", "1"}, {"empty", ""}, {"absent", std::nullopt}};
  EXPECT_EQ(dictionaryWithCoreMap(core), (TellovantDictionary{{"kept", "1"}, {"empty", ""}}));
  EXPECT_EQ(asHashMap({{"k", "v"}}), (std::unordered_map<std::string, std::string>{{"k", "v"}}));
}

TEST(ConversionsTest, CollectionsBecomeCompactJsonOrTheEmptyFormWhenTheyCannot) {
  EXPECT_EQ(toJson(TellovantDictionary{{"a", "1"}, {"b", "x\"y"}}), R"({"a":"1","b":"x\"y"})");
  EXPECT_EQ(toJson(TellovantIds{"1", "2"}), R"(["1","2"])");
  // Bytes that are not UTF-8 have no JSON form, so the whole collection gives way to its empty
  // form: {} for a dictionary, [] for a list. The lone \xc3 below starts a two-byte sequence that
  // never ends.
  EXPECT_EQ(toJson(TellovantDictionary{{"bad", "\xff\xfe"}}), "{}");
  EXPECT_EQ(toJson(TellovantIds{"\xc3"}), "[]");
}

TEST(ConversionsTest, ImagesCrossAsTheirPngRepresentationAndCompareByIt) {
  const auto png = test_support::samplePng(10);
  const auto image = Image::imageWithData(png);
  ASSERT_NE(image, nullptr);
  // The first four bytes are those of a real PNG signature and the rest is not, so a decoder that
  // looked at this prefix alone would wrongly accept it.
  const std::vector<uint8_t> notAPicture{0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_EQ(Image::imageWithData(notAPicture), nullptr);
  EXPECT_TRUE(isEqualToImage(image, Image::imageWithData(png)));
  EXPECT_EQ(hashOfImage(image), hashOfImage(Image::imageWithData(png)));
  EXPECT_FALSE(isEqualToImage(image, Image::imageWithData(test_support::samplePng(11))));
  EXPECT_FALSE(isEqualToImage(image, nullptr));
  // Two null images do not count as equal, unlike two null pointers compared directly.
  EXPECT_FALSE(isEqualToImage(nullptr, nullptr));

  // A JPEG file crosses as the PNG of its picture.
  const auto jpeg = *hostkit::Image(2, 2, std::vector<uint8_t>(16, 200)).jpegRepresentation(1.0);
  const auto fromJpeg = Image::imageWithData(jpeg);
  ASSERT_NE(fromJpeg, nullptr);
  EXPECT_EQ(toCoreByteArray(fromJpeg), fromJpeg->pngData());
  // Decoding the result again proves that it is a readable picture: the source of 2 by 2 pixels,
  // 16 bytes at four per pixel, still has width 2.
  EXPECT_EQ(hostkit::Image::imageWithData(*toCoreByteArray(fromJpeg))->width(), 2u);

  // An image made from PNG data gives back the same bytes it was made from.
  EXPECT_EQ(toCoreByteArray(image), png);
  EXPECT_EQ(toCoreByteArray(nullptr), std::nullopt);
  const auto media = sharedMediaContent(image);
  ASSERT_NE(media, nullptr);
  EXPECT_EQ(media->getMediaType(), sdk::internal::mediaupload::MediaType::IMAGE);
  EXPECT_EQ(media->getContent(), png);
  EXPECT_EQ(sharedMediaContent(nullptr), nullptr);
}

TEST(ConversionsTest, AWrapperTracksAnEventWithItsDictionary) {
  test_support::RecordingAnalyticsEventTracker tracker;
  trackAnalyticsEvent(tracker, "ui_content_session", {{"duration", "12"}});
  const auto events = tracker.events();
  // Stops the test when the count is wrong, since the lines below index the first event.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "ui_content_session");
  EXPECT_EQ(events[0].properties.at("duration"), "12");
}

TEST(ConversionsTest, AWrapperStoresAReferrerOfASourceNamedByItsOrdinal) {
  // A clock fixed at 0 keeps the device time out of the test.
  struct Epoch final : sdk::internal::analytics::TimestampCalculator {
    int64_t calculateEventTimestamp() override { return 0; }
    int64_t calculateLocalTimestamp() override { return 0; }
  };
  // Kept in a variable as well as passed to the store, so the test can read what was written.
  auto storage = std::make_shared<test_support::FakeLocalStorage>();
  sdk::invites::ReferrerStore store(std::make_shared<test_support::FakeSessionStateChecker>(false),
                                    std::make_shared<test_support::RecordingAnalyticsEventTracker>(), storage,
                                    std::make_shared<Epoch>());
  // The last argument is the ordinal of the source. 0 names one, while 3 in the last check names
  // none and throws.
  storeReferrer(store, "https://shop.example/i?tello_vant_id=9", 0);
  const auto stored = storage->getString(sdk::internal::core::LocalStorageKey::REFERRER_DEEP_LINK);
  ASSERT_TRUE(stored.has_value());
  // Looks for the id inside the stored string, so the test does not depend on the exact form in
  // which the link is saved.
  EXPECT_NE(stored->find("tello_vant_id=9"), std::string::npos) << *stored;
  EXPECT_THROW(storeReferrer(store, "x", 3), sdk::internal::core::exception::IllegalArgumentException);
}

}  // namespace conversions_test
