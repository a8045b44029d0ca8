/*
 * Checks how the host-facing invite, referral and referred-user objects mirror the core objects
 * they wrap or build. Core objects come from AccessHelper and the builders, pass through mapTo,
 * wrapShared or makeReferralData, and are then read back with the host getters. In the other
 * direction a mutable host content is filled by its setters and turned into a core content by
 * sharedInviteContentWithUIImage. Equality and hashing are tested on objects built apart, so they
 * show that values count and not addresses.
 */
#include <gtest/gtest.h>
#include <tellovant/invite_channel.h>
#include <tellovant/invite_content.h>
#include <tellovant/referral_data.h>
#include <tellovant/referred_user.h>

#include <memory>
#include <string>
#include <vector>

#include "ios-library/Internal/Utils/tellovant_mappers.h"
#include "ios-library/Invites/tellovant_invite_shared.h"
#include "sdk/invites/access_helper.h"
#include "tests/support/sample_images.h"

namespace invite_model_test {

using namespace tellovant;
using namespace tellovant::ios;
using sdk::invites::AccessHelper;
using sdk::invites::InviteContentInternal;
using sdk::invites::InviteProperties;
using sdk::invites::ReferredUser;

// The equality test needs these two samples to differ in their bytes.
const std::vector<uint8_t> kPng = test_support::samplePng(1);
const std::vector<uint8_t> kOtherPng = test_support::samplePng(2);

// Only the field list and the content vary between callers. The test reads several of the literals
// back, such as true for enabled and 3 for the display order, so changing one of those means
// changing its expectation too.
std::shared_ptr<sdk::invites::InviteChannel> channel(std::vector<sdk::invites::AvailableField> fields,
                                                     std::shared_ptr<const InviteContentInternal> content) {
  return AccessHelper::newInviteChannel(
      "email", std::make_shared<const sdk::invites::LocalizableText>("E-mail"), "https://cdn.example/mail.png", true, 3,
      std::make_shared<const InviteProperties>("send", std::move(fields), "text/plain", std::nullopt, std::nullopt,
                                               "com.mail", "mail://?s=[APP_INVITE_SUBJECT]"),
      std::move(content));
}

TEST(InviteModelTest, AChannelShowsItsValuesAndAnswersNoFieldListWhenItNamesNone) {
  // An image URL of "-" marks the image as left out; shouldOmitImage() below answers true for it.
  auto content =
      InviteContentInternal::Builder().withSubject(std::optional<std::string>("Join")).withImageUrl("-").build();
  const auto wrapped = mapTo<TellovantInviteChannel>(channel({}, content));
  EXPECT_EQ(wrapped->channelId(), "email");
  EXPECT_EQ(wrapped->name(), "E-mail");
  EXPECT_EQ(wrapped->displayOrder(), 3);
  EXPECT_TRUE(wrapped->enabled());
  EXPECT_EQ(wrapped->properties()->urlScheme(), "mail://?s=[APP_INVITE_SUBJECT]");
  // The empty vector given to channel() comes out as no list at all, so a host has to test for
  // nullopt before reading it.
  EXPECT_EQ(wrapped->properties()->availableFields(), std::nullopt);
  // Two calls hand out two different wrappers, so the results must not be compared by pointer.
  EXPECT_NE(wrapped->properties(), wrapped->properties());
  EXPECT_EQ(wrapped->inviteContent()->subject(), "Join");
  EXPECT_TRUE(wrapped->inviteContent()->shouldOmitImage());

  const auto withFields = mapTo<TellovantInviteChannel>(
      channel({sdk::invites::AvailableField::EXTRA_TEXT, sdk::invites::AvailableField::EXTRA_SUBJECT}, content));
  // The fields arrive as their names in the order given, not sorted.
  EXPECT_EQ(withFields->properties()->availableFields(), (std::vector<std::string>{"EXTRA_TEXT", "EXTRA_SUBJECT"}));
}

TEST(InviteModelTest, ContentsCompareByTheirFieldsAndImageBytes) {
  // Each call builds a new core content and a new wrapper, so equality below can't come from a
  // shared pointer.
  auto withImage = [](const std::vector<uint8_t>& bytes) {
    return wrapShared<TellovantInviteContent>(
        InviteContentInternal::Builder().withText(std::optional<std::string>("Hi")).withImage(bytes).build());
  };
  EXPECT_TRUE(withImage(kPng)->isEqual(*withImage(kPng)));
  EXPECT_EQ(withImage(kPng)->hash(), withImage(kPng)->hash());
  EXPECT_FALSE(withImage(kPng)->isEqual(*withImage(kOtherPng)));

  TellovantMutableInviteContent mine;
  TellovantMutableInviteContent yours;
  mine.setText("Hi");
  yours.setText("Hi");
  EXPECT_TRUE(mine.isEqual(yours));
  EXPECT_EQ(mine.hash(), yours.hash());
  // Both texts are "Hi"; the image on one side is enough to make them differ.
  EXPECT_FALSE(mine.isEqual(*withImage(kPng)));
}

TEST(InviteModelTest, AHostContentKeepsTheLastOfImageAndUrlAndBecomesTheCoresContent) {
  TellovantMutableInviteContent content;
  content.setImage(Image::imageWithData(kPng));
  // Image and URL exclude each other and the later setter wins, so this drops the image set above.
  content.setImageUrl("https://cdn.example/i.png");
  EXPECT_EQ(content.image(), nullptr);
  content.setImage(Image::imageWithData(kPng));
  // Clearing the URL counts as the later setting too: the image goes although no URL takes its
  // place.
  content.setImageUrl(std::nullopt);
  EXPECT_EQ(content.image(), nullptr);
  EXPECT_EQ(content.imageUrl(), std::nullopt);

  content.setSubject("Come");
  content.setText("Play [APP_INVITE_URL]");
  content.setImageUrl("https://cdn.example/i.png");
  // The image travels as a separate argument; null leaves the core content without one.
  auto shared = sharedInviteContentWithUIImage(content, nullptr);
  EXPECT_EQ(shared->getSubject()->getLocalisedString(), "Come");
  EXPECT_EQ(shared->getText()->getLocalisedString(), "Play [APP_INVITE_URL]");
  EXPECT_EQ(shared->getImageUrl(), "https://cdn.example/i.png");
  EXPECT_EQ(shared->getImage(), std::nullopt);
  EXPECT_EQ(shared->getVideo(), std::nullopt);

  content.setVideo(TellovantData{9, 9});
  // The content still has its URL and holds no image of its own, so the bytes in getImage() come
  // from the argument, unchanged.
  shared = sharedInviteContentWithUIImage(content, Image::imageWithData(kPng));
  EXPECT_EQ(shared->getImage(), kPng);
  EXPECT_EQ(shared->getVideo(), (std::vector<uint8_t>{9, 9}));
}

TEST(InviteModelTest, ReferralDataIsASnapshotWhoseCustomDataIsItsLinkParams) {
  // The first map holds the link parameters, the second the original ones. "promo" is x in one and
  // y in the other, so mixing them up would show.
  auto data = makeReferralData(AccessHelper::newReferralData("tok", "7", "sms", true, false, true, false,
                                                             {{"$channel", "sms"}, {"promo", "x"}}, {{"promo", "y"}}));
  EXPECT_EQ(data->token(), "tok");
  EXPECT_EQ(data->referrerUserId(), "7");
  EXPECT_EQ(data->referrerChannelId(), "sms");
  EXPECT_TRUE(data->isFirstMatch());
  EXPECT_FALSE(data->isGuaranteedMatch());
  EXPECT_TRUE(data->isReinstall());
  EXPECT_EQ(data->customData(), (TellovantDictionary{{"$channel", "sms"}, {"promo", "x"}}));
  EXPECT_EQ(data->customData(), data->linkParams());
  EXPECT_EQ(data->originalCustomData(), (TellovantDictionary{{"promo", "y"}}));
  EXPECT_EQ(data->originalCustomData(), data->originalLinkParams());
  // A null core object gives null, not an empty referral.
  EXPECT_EQ(makeReferralData(nullptr), nullptr);
}

TEST(InviteModelTest, ReferredUsersAreEqualByTheirCoreUsersAndNeverEqualAPlainUser) {
  // Each call builds a separate core user with the same values, so a and b wrap different objects.
  auto referred = [] {
    return ReferredUser::Builder("5")
        .setDisplayName("Eve")
        .setInstallationDate(1700000000)
        .setInstallPlatform("iOS")
        .build();
  };
  const auto a = mapTo<TellovantReferredUser>(referred());
  const auto b = mapTo<TellovantReferredUser>(referred());
  EXPECT_TRUE(a->isEqual(*b));
  EXPECT_EQ(a->hash(), b->hash());
  EXPECT_EQ(a->installationDate(), 1700000000);
  EXPECT_EQ(a->installationPlatform(), "iOS");
  const auto plain =
      mapTo<TellovantPublicUser>(sdk::usermanagement::PublicUser::Builder("5").setDisplayName("Eve").build());
  // Id 5 and the name Eve are the same on both sides, yet the plain user is refused.
  EXPECT_FALSE(a->isEqual(*plain));
}

}  // namespace invite_model_test
