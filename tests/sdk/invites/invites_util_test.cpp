// Placeholder filling, the form encoding, and moving uploaded URLs into contents and link parameters.
#include "sdk/invites/invites_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/invites/facebook_share_link_creator.h"

namespace tellovant::sdk::invites {
namespace {

using internal::mediaupload::MediaUrlCollection;
using Text = std::optional<std::string>;

// Placeholders are found in the template text alone, in one scan, so inserted text is not scanned
// again. A version that replaced one placeholder after another would turn the display name
// "[APP_INVITE_URL]" into the URL, which a row below rules out.
TEST(InvitesUtilTest, PlaceholdersAreFilledInOnePassAndBlankValuesLeaveThemAsTheyAre) {
  // The three values are optional because absent and blank are separate inputs with the same
  // outcome: the placeholder stays in the text.
  struct Case {
    std::string text;
    Text packageName, displayName, inviteUrl;
    std::string expected;
  };
  const Text url = "https://inv.example/t1";
  // Two rows pin where a placeholder starts. In "[USER_NAM [USER_NAME]" the first bracket is given
  // up as plain text and the scan starts afresh at the second. The display name "[APP_" ends up
  // right before the URL without joining the text behind it. The " Ann " row shows that trimming
  // comes after filling, since the blanks brought in by the value go as well.
  for (const auto& c : std::vector<Case>{
           {"Join [USER_NAME] on [APP_PACKAGE_NAME]: [APP_INVITE_URL]", "com.app", "Ann", url,
            "Join Ann on com.app: https://inv.example/t1"},
           {"[APP_INVITE_URL] and again [APP_INVITE_URL]", "", "Ann", url, "https://inv.example/t1 and again https://inv.example/t1"},
           // Values are never read again as placeholders.
           {"[USER_NAME] says hi", "", "[APP_INVITE_URL]", url, "[APP_INVITE_URL] says hi"},
           {"[APP_PACKAGE_NAME]!", "[USER_NAME]", "Ann", url, "[USER_NAME]!"},
           {"[USER_NAME][APP_INVITE_URL]", "", "[APP_", url, "[APP_https://inv.example/t1"},
           // Absent or blank values keep the placeholder.
           {"Hi from [USER_NAME]", "", std::nullopt, url, "Hi from [USER_NAME]"},
           {"Hi from [USER_NAME]", "", " \t", url, "Hi from [USER_NAME]"},
           {"Open [APP_INVITE_URL]", "", "Ann", std::nullopt, "Open [APP_INVITE_URL]"},
           // Brackets that open no placeholder, and format-like text, pass unchanged.
           {"[x] [USER_NAM [USER_NAME] %s %d", "", "Ann %s", url, "[x] [USER_NAM Ann %s %s %d"},
           // Blanks and control characters around the result go.
           {" \n\t [USER_NAME] \r\n", "", " Ann ", url, "Ann"},
           {"", "", "Ann", url, ""},
       }) {
    EXPECT_EQ(InvitesUtil::formatInviteString(c.text, c.packageName, c.displayName, c.inviteUrl, false), c.expected)
        << c.text;
  }
  // With the last argument true, each value is form-encoded before it goes in, while the template
  // stays as written. The template's own "=" and "&" survive, but "x&y=1" becomes "x%26y%3D1", so
  // a value cannot add parameters to the query.
  EXPECT_EQ(InvitesUtil::formatInviteString("u=[APP_INVITE_URL]&n=[USER_NAME]", "", "A B", "x&y=1", true),
            "u=x%26y%3D1&n=A+B");
}

// This is form encoding, not general percent encoding: a space becomes "+", and "-" and "~" are
// escaped although URLs allow them as they are.
TEST(InvitesUtilTest, FormEncodingKeepsOnlyLettersDigitsAndDotStarUnderscore) {
  EXPECT_EQ(InvitesUtil::urlEncode("a-b c"), "a%2Db+c");
  EXPECT_EQ(InvitesUtil::urlEncode("Az09.*_"), "Az09.*_");
  EXPECT_EQ(InvitesUtil::urlEncode("https://x.io/p?a=1&b=#f~"), "https%3A%2F%2Fx.io%2Fp%3Fa%3D1%26b%3D%23f%7E");
  // Escaping works on UTF-8 bytes, not on characters: "é" is two bytes and gives two escapes, "€"
  // is three bytes and gives three.
  EXPECT_EQ(InvitesUtil::urlEncode("é€"), "%C3%A9%E2%82%AC");
  EXPECT_EQ(InvitesUtil::urlEncode(""), "");
}

TEST(InvitesUtilTest, TheShareAddressCarriesTheInviteUrlWhole) {
  FacebookShareLinkCreator creator;
  // Without encoding, "&b=2" would be read as a second parameter of the share address and "#top"
  // as its fragment, and both would be lost from the shared URL.
  EXPECT_EQ(creator.createShareLink(nullptr, nullptr, std::nullopt, std::string("https://inv.example/t?a=1&b=2#top")),
            FacebookShareLinkCreator::SHARE_LINK() + "?u=https%3A%2F%2Finv.example%2Ft%3Fa%3D1%26b%3D2%23top");
  // The comparison above builds its expected value from the same constant, so a wrong constant
  // would pass there. These two checks pin its scheme and path.
  EXPECT_TRUE(FacebookShareLinkCreator::SHARE_LINK().starts_with("https://"));
  EXPECT_TRUE(FacebookShareLinkCreator::SHARE_LINK().ends_with("/sharer/sharer.php"));
}

TEST(InvitesUtilTest, LandingPageBytesAreReplacedByTheirUploadedUrl) {
  auto params = std::make_shared<LinkParams>();
  EXPECT_EQ(InvitesUtil::getLandingPageImageData(nullptr), std::nullopt);
  EXPECT_EQ(InvitesUtil::getLandingPageImageData(params), std::nullopt);
  (*params)["$image"] = std::string("https://given");
  // A string under "$image" is already a URL, so there is nothing to upload. Bytes alone count as
  // image data.
  EXPECT_EQ(InvitesUtil::getLandingPageImageData(params), std::nullopt);
  (*params)["$image"] = std::vector<uint8_t>{7, 8};
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(InvitesUtil::getLandingPageImageData(params), (std::vector<uint8_t>{7, 8}));

  auto builder = InviteContentInternal::createBuilder().withImageUrl(std::string("https://invite-image"));
  const auto urls = std::make_shared<MediaUrlCollection>(MediaUrlCollection::UrlMap{{"jpg", "https://uploaded"}});
  // Without uploaded URLs the bytes must stay in place, or the landing page image would be lost.
  InvitesUtil::updateLinkParams(params, &builder, nullptr);
  EXPECT_TRUE(std::holds_alternative<std::vector<uint8_t>>(params->at("$image")));
  InvitesUtil::updateLinkParams(params, &builder, urls);
  EXPECT_EQ(params->getStringValues().at("$image"), "https://uploaded");
  EXPECT_EQ(builder.build()->getImageUrl(), "https://invite-image");  // the images are not marked equal

  (*params)[std::string(InternalLinkParams::INVITE_AND_LANDINGPAGE_IMAGES_ARE_EQUAL)] = true;
  // The entry already holds the uploaded URL as a string from the call before, so what changes
  // here is the flag: it makes the same URL the invite's image too.
  InvitesUtil::updateLinkParams(params, &builder, urls);
  EXPECT_EQ(builder.build()->getImageUrl(), "https://uploaded");
}

TEST(InvitesUtilTest, UploadedUrlsReachTheBuilderAndAVideoNeverBecomesTheImage) {
  auto builder = InviteContentInternal::createBuilder()
                     .withImageUrl(std::string("https://image"))
                     .withGifUrl(std::string("https://gif"))
                     .withVideoUrl(std::string("https://video"));
  // The collection holds just an "mp4" entry, so the image and GIF set above must come through
  // unchanged.
  InvitesUtil::updateInviteContentBuilder(
      builder, std::make_shared<MediaUrlCollection>(MediaUrlCollection::UrlMap{{"mp4", "https://new.mp4"}}));
  auto content = builder.build();
  EXPECT_EQ(content->getImageUrl(), "https://image");
  EXPECT_EQ(content->getGifUrl(), "https://gif");
  EXPECT_EQ(content->getVideoUrl(), "https://new.mp4");

  InvitesUtil::updateInviteContentBuilder(
      builder, std::make_shared<MediaUrlCollection>(
                   MediaUrlCollection::UrlMap{{"jpg", "https://new.jpg"}, {"gif", "https://new.gif"}}));
  content = builder.build();
  EXPECT_EQ(content->getImageUrl(), "https://new.jpg");
  EXPECT_EQ(content->getGifUrl(), "https://new.gif");
  // The builder keeps its state across build() calls: the video from the first update is still
  // there after a second one that brings none.
  EXPECT_EQ(content->getVideoUrl(), "https://new.mp4");
  InvitesUtil::updateInviteContentBuilder(builder, nullptr);
  // The contents are compared by value, so this shows that a null collection changes no field that
  // takes part in the comparison.
  EXPECT_EQ(*builder.build(), *content);
}

}  // namespace
}  // namespace tellovant::sdk::invites
