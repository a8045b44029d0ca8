// The three-layer content merge: media by mode and by the base's "-", texts per language.
#include "sdk/invites/merge_invite_content_func.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/sdk/invites/invites_test_support.h"

namespace tellovant::sdk::invites {
namespace {

using testing::CurrentLanguage;
using testing::LanguageMap;
using testing::texts;
using Text = std::optional<std::string>;

// Gives the three URLs of a content one comparison and one printed form, so a failing row shows
// all of them together.
struct Media {
  Text image, gif, video;
  friend bool operator==(const Media&, const Media&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Media& m) {
    // Absent URLs print as "-none-" to keep them apart from "-", which is a real value here: the
    // marker that omits the image.
    return out << m.image.value_or("-none-") << " " << m.gif.value_or("-none-") << " " << m.video.value_or("-none-");
  }
};

// An absent URL is handed on as absent, so a row's empty field means that the layer says nothing
// about that medium.
std::shared_ptr<const InviteContentInternal> withMedia(const Media& media) {
  return InviteContentInternal::createBuilder().withImageUrl(media.image).withGifUrl(media.gif).withVideoUrl(media.video).build();
}

Media mediaOf(const std::shared_ptr<const InviteContentInternal>& content) {
  return {content->getImageUrl(), content->getGifUrl(), content->getVideoUrl()};
}

// The base's marker is decided first: with "-" as its image the base's media stay, whatever the
// override brings. After that the mode decides when the override's three URLs replace the base's
// as a set: in MERGE when it has an image, in OVERWRITE when it has any URL. A set replaces absent
// fields too, so {i, g, v} overridden by v2 alone ends as {none, none, v2} in OVERWRITE.
TEST(MergeInviteContentTest, MediaFollowsTheModeAndTheBasesOmitMarker) {
  using Mode = MergeInviteContentFunc::Mode;
  struct Case {
    const char* name;
    // The name "override" is legal for a field, since the word has its special meaning just after
    // a member function's declarator.
    Media base, override;
    Mode mode;
    Media expected;
  };
  const Media full{"i", "g", "v"};
  for (const auto& c : std::vector<Case>{
           {"merge: an image brings all three", full, {"i2", std::nullopt, std::nullopt}, Mode::MERGE,
            {"i2", std::nullopt, std::nullopt}},
           {"merge: without an image each present URL replaces", full, {std::nullopt, "g2", std::nullopt},
            Mode::MERGE, {"i", "g2", "v"}},
           {"merge: nothing keeps the base", full, {}, Mode::MERGE, full},
           {"overwrite: any URL brings all three", full, {std::nullopt, std::nullopt, "v2"}, Mode::OVERWRITE,
            {std::nullopt, std::nullopt, "v2"}},
           {"overwrite: nothing keeps the base", full, {}, Mode::OVERWRITE, full},
           {"a base omitting the image keeps its media", {"-", "g", std::nullopt}, {"i2", "g2", "v2"}, Mode::OVERWRITE,
            {"-", "g", std::nullopt}},
           {"an override may omit the image", full, {"-", std::nullopt, std::nullopt}, Mode::OVERWRITE,
            {"-", std::nullopt, std::nullopt}},
       }) {
    EXPECT_EQ(mediaOf(MergeInviteContentFunc::mergeInviteContent(withMedia(c.base), withMedia(c.override), c.mode)),
              c.expected)
        << c.name;
  }
}

// The layers apply in the order default, channel, host. The channel's "-" therefore becomes part
// of the base that the host's content meets, and it blocks custom.jpg and custom.mp4 by the same
// rule as in the two-layer merge.
TEST(MergeInviteContentTest, ThreeLayersKeepTheChannelsOmitMarkerAndNeverCarryBytes) {
  const auto defaults = withMedia({"default.jpg", "default.gif", std::nullopt});
  // The channel's image comes without a GIF: the default's GIF does not survive.
  EXPECT_EQ(mediaOf(MergeInviteContentFunc::mergeInviteContent(defaults, withMedia({"channel.jpg", {}, {}}), nullptr)),
            (Media{"channel.jpg", std::nullopt, std::nullopt}));
  // The channel's "-" blocks the host's media.
  EXPECT_EQ(mediaOf(MergeInviteContentFunc::mergeInviteContent(defaults, withMedia({"-", {}, {}}),
                                                               withMedia({"custom.jpg", {}, "custom.mp4"}))),
            (Media{"-", std::nullopt, std::nullopt}));
  // The host's "-" without an upload reaches the plugin as it is.
  EXPECT_EQ(mediaOf(MergeInviteContentFunc::mergeInviteContent(defaults, nullptr, withMedia({"-", {}, {}}))),
            (Media{"-", std::nullopt, std::nullopt}));
  // A missing default counts as empty.
  EXPECT_EQ(mediaOf(MergeInviteContentFunc::mergeInviteContent(nullptr, nullptr, withMedia({"c.jpg", {}, {}}))),
            (Media{"c.jpg", std::nullopt, std::nullopt}));

  // The bytes sit in the default layer with no other layer to replace them, so their absence from
  // the result comes from the merge itself.
  const auto custom = InviteContentInternal::createBuilder().withImage(std::vector<uint8_t>{1}).build();
  EXPECT_FALSE(MergeInviteContentFunc::mergeInviteContent(custom, nullptr, nullptr)->getImage());
}

// Each language is settled on its own: a non-blank override wins, a blank one falls back to the
// base. A language with no usable text in any layer is dropped, as "fr" is, whose one text is a
// blank.
TEST(MergeInviteContentTest, TextsAreMergedPerLanguageWithBlankOverridesFilledFromTheBase) {
  const auto defaults = InviteContentInternal::createBuilder()
                            .withText(texts({{"en", "Join us"}, {"de", "Komm mit"}, {"fr", " "}}))
                            .withSubject(texts({{"en", "Hello"}}))
                            .build();
  const auto channel = InviteContentInternal::createBuilder().withText(texts({{"es", "Ven"}})).build();

  auto custom = InviteContentInternal::createBuilder().withText(texts({{"de", "Sei dabei"}, {"en", ""}})).build();
  auto merged = MergeInviteContentFunc::mergeInviteContent(defaults, channel, custom);
  // "de" comes from the host, "en" from the default because the host's is empty, and "es" from the
  // channel.
  EXPECT_EQ(*merged->getText()->getLocalizationMap(),
            (LanguageMap{{"de", "Sei dabei"}, {"en", "Join us"}, {"es", "Ven"}}));
  EXPECT_EQ(*merged->getSubject()->getLocalizationMap(), (LanguageMap{{"en", "Hello"}}));

  // Text made up of spaces counts as blank just like an empty one, so the default's German text
  // returns.
  custom = InviteContentInternal::createBuilder().withText(texts({{"de", "  "}})).build();
  merged = MergeInviteContentFunc::mergeInviteContent(defaults, channel, custom);
  EXPECT_EQ(merged->getText()->getLocalizationMap()->at("de"), "Komm mit");

  // A plain string has no language. It is kept under a key of its own beside the translations,
  // which stay in the map.
  custom = InviteContentInternal::createBuilder().withText(std::string("Plain for all")).build();
  merged = MergeInviteContentFunc::mergeInviteContent(defaults, channel, custom);
  EXPECT_EQ(*merged->getText()->getLocalizationMap(),
            (LanguageMap{{"non_localized_override", "Plain for all"}, {"en", "Join us"}, {"de", "Komm mit"}, {"es", "Ven"}}));
  // German has a translation in the merged map, so this language puts the plain text's precedence
  // to the test. The guard clears the process-wide language again when the test ends.
  CurrentLanguage german("de");
  EXPECT_EQ(merged->getText()->getLocalisedString(), "Plain for all");

  // Without a base text the override's own text is used; an override text without a map counts as empty.
  const auto bare = texts({{"it", "Vieni"}});
  // The override is the first argument and the base the second. Comparing the pointers shows that
  // the same object is returned, not a copy.
  EXPECT_EQ(MergeInviteContentFunc::mergeWithDefault(bare, nullptr), bare);
  const auto mapless = std::make_shared<const LocalizableText>(std::shared_ptr<const LanguageMap>{});
  EXPECT_EQ(*MergeInviteContentFunc::mergeWithDefault(mapless, bare)->getLocalizationMap(), (LanguageMap{{"it", "Vieni"}}));
}

}  // namespace
}  // namespace tellovant::sdk::invites
