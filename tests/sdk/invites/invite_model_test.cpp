// The invite model: texts per language with the current language, channels and their order, link
// parameters, invite contents and the channel list.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/error_code.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/l10n/localization_app_repo.h"
#include "sdk/invites/available_field.h"
#include "sdk/invites/cancelled_invite_exception.h"
#include "sdk/invites/invite_channels_descriptor.h"
#include "sdk/invites/link_params.h"
#include "sdk/invites/localizable_text_access_helper.h"
#include "tests/sdk/invites/invites_test_support.h"

namespace tellovant::sdk::invites {
namespace {

using internal::core::exception::IllegalArgumentException;
using internal::core::exception::NullPointerException;
using testing::ChannelFields;
using testing::CurrentLanguage;
using testing::LanguageMap;
using testing::texts;

TEST(LocalizableTextTest, TheOverrideThenTheCurrentLanguageThenEnglishWin) {
  // The override beats even the selected language: with "de" chosen, the result is "Hi" and not
  // "Hallo".
  const LanguageMap all = {{"non_localized_override", "Hi"}, {"en", "Hello"}, {"de", "Hallo"}};
  const LanguageMap emptyOverride = {{"non_localized_override", ""}, {"en", "Hello"}, {"de", "Hallo"}};
  struct Case {
    LanguageMap map;
    std::optional<std::string> language;
    std::optional<std::string> expected;
  };
  // An empty override or an empty text in the selected language is skipped, but English is the
  // last resort and is returned even when empty. With "fr" selected and only German present,
  // nothing is left and the result is absent. Language keys are compared by case, so "DE" does not
  // serve "de".
  for (const auto& c : std::vector<Case>{
           {all, "de", "Hi"},
           {emptyOverride, "de", "Hallo"},
           {emptyOverride, std::nullopt, "Hello"},
           {{{"de", "Hallo"}, {"en", "Hello"}}, "fr", "Hello"},
           {{{"de", "Hallo"}}, "fr", std::nullopt},
           {{{"de", ""}}, "de", std::nullopt},           // the empty German text is passed over
           {{{"de", " "}, {"en", "Hello"}}, "de", " "},  // a blank text counts
           {{{"en", ""}}, std::nullopt, ""},             // English as it stands
           {{{"DE", "Hallo"}, {"en", "Hello"}}, "de", "Hello"},
       }) {
    // Created anew for each row, before the text is read, because the text is resolved against the
    // language in force at the time of the call.
    CurrentLanguage language(c.language);
    EXPECT_EQ(texts(c.map)->getLocalisedString(), c.expected) << c.language.value_or("none");
  }
}

TEST(LocalizableTextTest, TheLanguageSelectionChangesEveryTextAtOnce) {
  const auto greeting = texts({{"en", "Hello"}, {"de", "Hallo"}});
  CurrentLanguage reset;
  internal::l10n::LocalizationAppRepo languages;
  // The text is not given this repository, yet its next read follows the change. The selection is
  // shared state, and a text must not remember a resolved string.
  languages.setUserLanguageCode(std::string("de"));
  EXPECT_EQ(greeting->getLocalisedString(), "Hallo");
  EXPECT_EQ(greeting->toString(), "Hallo");
  languages.setUserLanguageCode(std::string("fr"));
  EXPECT_EQ(greeting->getLocalisedString(), "Hello");
}

TEST(LocalizableTextTest, AbsentMapsRaiseOnReadAndCompareEqual) {
  // Holds no map at all, which differs from an empty map: reading raises, whereas printing,
  // hashing and comparing still work.
  const LocalizableText absent(std::shared_ptr<const LanguageMap>{});
  EXPECT_THROW(absent.getLocalisedString(), NullPointerException);
  EXPECT_EQ(absent.toString(), "null");
  EXPECT_EQ(absent.hashCode(), 0u);
  EXPECT_EQ(absent, LocalizableText(std::shared_ptr<const LanguageMap>{}));
  EXPECT_FALSE(absent == *texts({}));

  const auto a = texts({{"en", "A"}, {"de", "B"}});
  const auto b = texts({{"de", "B"}, {"en", "A"}});
  EXPECT_EQ(*a, *b);
  // The entries were listed in a different order, so equality and hash must not depend on the
  // order of the map.
  EXPECT_EQ(a->hashCode(), b->hashCode());
  EXPECT_NE(a->hashCode(), texts({{"en", "A"}, {"de", "C"}})->hashCode());

  const LocalizableText plain(std::string("Hey"));
  // A plain string is stored under the override key, so it wins over the current language like any
  // other override.
  EXPECT_EQ(*plain.getLocalizationMap(), (LanguageMap{{"non_localized_override", "Hey"}}));
}

TEST(LocalizableTextTest, OnlyNonEmptyTextsBecomeLocalizableTexts) {
  EXPECT_EQ(LocalizableTextAccessHelper::newLocalizableText(std::nullopt), nullptr);
  EXPECT_EQ(LocalizableTextAccessHelper::newLocalizableText(std::string()), nullptr);
  // A blank text is kept: the check is for emptiness, without trimming.
  const auto blank = LocalizableTextAccessHelper::newLocalizableText(std::string(" "));
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->getLocalisedString(), " ");
  EXPECT_EQ(LocalizableTextAccessHelper::getRawLocalizedValues(nullptr), nullptr);
}

TEST(InviteChannelTest, ChannelsSortByDisplayOrderThenByNameIgnoringCaseAndKeepTheServersOrderOtherwise) {
  const auto first = testing::channel({.id = "a", .name = {{"en", "Zeta"}}, .displayOrder = 1});
  const auto second = testing::channel({.id = "b", .name = {{"en", "Alpha"}}, .displayOrder = 2});
  const auto email = testing::channel({.id = "email", .name = {{"en", "email"}}, .displayOrder = 3});
  const auto facebook = testing::channel({.id = "facebook", .name = {{"en", "Facebook"}}, .displayOrder = 3});
  const auto upper = testing::channel({.id = "sms1", .name = {{"en", "SMS"}}, .displayOrder = 4});
  const auto lower = testing::channel({.id = "sms2", .name = {{"en", "sms"}}, .displayOrder = 4});
  // Set before sorting, since channels with equal display orders are compared by their name in the
  // current language.
  CurrentLanguage language;

  std::vector<std::shared_ptr<InviteChannel>> list{lower, upper, facebook, second, email, first};
  // Needs a stable sort: the comparator treats "SMS" and "sms" as equal, and their order in the
  // input has to survive.
  std::stable_sort(list.begin(), list.end(), InviteChannel::INVITE_CHANNELS_COMPARATOR_BASED_ON_DISPLAY_ORDER);
  // "email" comes before "Facebook" because case is ignored; a comparison by character code would
  // put the capital F first. sms2 precedes sms1 only because it did so in the input.
  EXPECT_EQ(list, (std::vector<std::shared_ptr<InviteChannel>>{first, second, email, facebook, lower, upper}));
  EXPECT_EQ(InviteChannel::compareByDisplayOrder(*upper, *lower), 0);
}

TEST(InviteChannelTest, NamesAreReadOnlyForEqualDisplayOrders) {
  const auto nameless = AccessHelper::newInviteChannel(std::string("x"), nullptr, std::nullopt, true, 1, nullptr, nullptr);
  const auto unnamedInGerman = testing::channel({.name = {{"de", "Post"}}, .displayOrder = 1});
  const auto other = testing::channel({.displayOrder = 2});
  CurrentLanguage language;
  // Orders 1 and 2 already decide, so the absent name of the first channel is never touched.
  EXPECT_LT(InviteChannel::compareByDisplayOrder(*nameless, *other), 0);
  // Both orders are 1, so the names are read and the absent one raises. Display orders have to
  // differ for a channel without a usable name to be compared.
  EXPECT_THROW(InviteChannel::compareByDisplayOrder(*nameless, *unnamedInGerman), NullPointerException);
  // The name exists in German only and gives no text under the language set here. That raises even
  // when a channel is compared with itself.
  EXPECT_THROW(InviteChannel::compareByDisplayOrder(*unnamedInGerman, *unnamedInGerman), NullPointerException);
  EXPECT_THROW(nameless->getChannelName(), NullPointerException);
}

TEST(LinkParamsTest, OnlyTextValuesAreSent) {
  LinkParams params;
  params.emplace("$title", std::string("T"));
  params.emplace("$image", std::vector<uint8_t>{1, 2, 3});
  // Bytes, booleans, integers and the empty value stay in the parameters but are not sent as text.
  params.emplace(std::string(InternalLinkParams::INVITE_AND_LANDINGPAGE_IMAGES_ARE_EQUAL), true);
  params.emplace("level", std::string("5"));
  params.emplace("x", std::monostate{});
  params.emplace("count", int64_t{3});
  EXPECT_EQ(params.getStringValues(),
            (std::unordered_map<std::string, std::string>{{"$title", "T"}, {"level", "5"}}));
  // Reading the text values is a filter on a copy: the six entries are still there afterwards.
  EXPECT_EQ(params.size(), 6u);
}

TEST(InviteContentTest, TheBuilderCopiesBytesAndClearsWhatItIsToldTo) {
  std::vector<uint8_t> bytes{1, 2, 3};
  auto builder = InviteContentInternal::createBuilder();
  builder.withImage(bytes).withSubject(std::string("Subject")).withImageUrl(std::string("https://i"));
  // The builder took its own copy, so this change is not seen in the content built next.
  bytes[0] = 9;
  auto content = builder.build();
  ASSERT_TRUE(content->hasImage());
  auto copy = content->getImage();
  // The returned image is a copy too, and changing it leaves the content as it was.
  copy->at(1) = 9;
  EXPECT_EQ(content->getImage(), (std::vector<uint8_t>{1, 2, 3}));

  // The setters differ in what an absent value means: an absent image keeps the earlier bytes, an
  // absent image URL clears it, and an empty subject becomes no subject.
  builder.withImage(std::nullopt).withImageUrl(std::nullopt).withSubject(std::string());
  auto cleared = builder.build();
  EXPECT_EQ(cleared->getImage(), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(cleared->getImageUrl(), std::nullopt);
  EXPECT_EQ(cleared->getSubject(), nullptr);
  EXPECT_EQ(content->getImageUrl(), "https://i");  // the earlier content is not changed

  auto omitted = InviteContentInternal::createBuilder().withImageUrl(std::string("-")).build();
  // A single dash as the URL marks the image as one to omit. It still counts as having an image,
  // because the URL is not empty; the empty URL below does not.
  EXPECT_TRUE(omitted->shouldOmitImage());
  EXPECT_TRUE(omitted->hasImage());
  EXPECT_FALSE(InviteContentInternal::createBuilder().withImageUrl(std::string()).build()->hasImage());
}

TEST(InviteContentTest, ContentsDifferingOnlyInBytesAreEqual) {
  auto a = InviteContentInternal::createBuilder()
               .withText(texts({{"en", "Hi"}}))
               .withGifUrl(std::string("g"))
               .withImage(std::vector<uint8_t>{1})
               .build();
  auto b = InviteContentInternal::createBuilder()
               .withText(texts({{"en", "Hi"}}))
               .withGifUrl(std::string("g"))
               .withVideo(std::vector<uint8_t>{2})
               .build();
  // One content has image bytes and the other video bytes, yet they are equal, since raw bytes
  // take no part in the comparison. The hash has to ignore them as well, or equal contents would
  // get different hashes.
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(a->hashCode(), b->hashCode());
  // The same address "g" sits in the video field instead of the GIF field, which is enough to make
  // the contents differ.
  auto c = InviteContentInternal::createBuilder().withText(texts({{"en", "Hi"}})).withVideoUrl(std::string("g")).build();
  EXPECT_FALSE(*a == *c);
}

TEST(InviteChannelsDescriptorTest, ChannelsAreFoundByTheirExactId) {
  const auto email = testing::channel({.id = "email"});
  InviteChannelsDescriptor descriptor(nullptr, {email});
  EXPECT_EQ(descriptor.getInviteChannel("email"), email);
  try {
    descriptor.getInviteChannel("EMAIL");
    // Reached only if the lookup returned normally, so a missing exception can't pass unnoticed.
    FAIL() << "a channel was found";
  } catch (const IllegalArgumentException& error) {
    EXPECT_EQ(error.message(), "Channel with id 'EMAIL' not found");
  }
  InviteChannelsDescriptor withoutId(nullptr, {testing::channel({.id = std::nullopt}), email});
  // The search meets the channel without an id before the matching one and raises instead of
  // skipping it.
  EXPECT_THROW(withoutId.getInviteChannel("email"), NullPointerException);
}

TEST(InviteModelTest, AvailableFieldsAndTheCancelledInviteError) {
  // Ordinals run from 0 to 4; a value on either side of that range gives an empty result and not
  // an exception.
  EXPECT_EQ(AvailableField::fromOrdinal(4), AvailableField::EXTRA_VIDEO);
  EXPECT_EQ(AvailableField::fromOrdinal(5), std::nullopt);
  EXPECT_EQ(AvailableField::fromOrdinal(-1), std::nullopt);
  EXPECT_EQ(AvailableField::valueOf("EXTRA_GIF"), AvailableField::EXTRA_GIF);

  const CancelledInviteException cancelled;
  EXPECT_EQ(cancelled.getErrorCode(), ErrorCode::INVITE_CANCELLED);
  EXPECT_EQ(cancelled.message(), "Invite was cancelled by user.");
}

}  // namespace
}  // namespace tellovant::sdk::invites
