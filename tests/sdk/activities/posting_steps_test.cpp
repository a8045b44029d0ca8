// The steps of the posting pipeline on their own: what counts as something to post, which media URLs
// an upload puts into the content, and the language stamp.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/activities/set_content_language_func.h"
#include "sdk/activities/set_media_content_url_func.h"
#include "sdk/activities/validate_post_content_func.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "tests/support/illegal_argument_message.h"

namespace tellovant::sdk::activities {
namespace {

using internal::core::exception::NullPointerException;
using internal::l10n::LocalizationAppRepo;
using internal::mediaupload::MediaContent;
using internal::mediaupload::MediaUrlCollection;
using test_support::illegalArgumentMessageOf;
using Content = std::shared_ptr<ActivityPostContentInternal>;

// Runs each posting step alone on content built for a comment or a feed. A step that succeeds
// hands back the very object it was given, which lets the steps be chained, and the media and
// language steps write their result into that object. Bad input is refused by an exception, mostly
// an illegal argument whose exact message is compared. The steps get their other inputs, such as
// the media or the language repository, through their constructors.
TEST(ValidatePostContentFuncTest, ContentNeedsMediaAButtonOrText) {
  // A single byte is enough for media to count as present; its value plays no part.
  const std::vector<uint8_t> oneByte{7};
  struct Case {
    const char* name;
    std::function<void(ActivityPostContentInternal&)> fill;
    bool accepted;
  };
  // Text counts once something other than spaces is in it, so " x " passes and three spaces do
  // not. A button needs a title and an action that is not blank. Media needs both bytes and a
  // type. URLs set in advance are no substitute for media.
  const Case cases[] = {
      {"nothing", [](auto&) {}, false},
      {"three spaces", [](auto& c) { c.withText(std::string("   ")); }, false},
      {"one character", [](auto& c) { c.withText(std::string(" x ")); }, true},
      {"a button title only", [](auto& c) { c.withButton(std::string("Go"), std::nullopt); }, false},
      {"a blank button action", [](auto& c) { c.withButton(std::string("Go"), std::string(" ")); }, false},
      {"a button", [](auto& c) { c.withButton(std::string("Go"), std::string("go://")); }, true},
      {"an empty image", [](auto& c) { c.withMediaContent(MediaContent::withImageData(std::vector<uint8_t>())); },
       false},
      {"an image", [&](auto& c) { c.withMediaContent(MediaContent::withImageData(oneByte)); }, true},
      {"a video", [&](auto& c) { c.withMediaContent(MediaContent::withVideoData(oneByte)); }, true},
      {"media without a type",
       [&](auto& c) { c.withMediaContent(std::make_shared<MediaContent>(oneByte, std::nullopt)); }, false},
      {"URLs alone", [](auto& c) { c.withImageUrl(std::string("https://i")).withVideoUrl(std::string("https://v")); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case runs on a comment and on a feed post, since the rule is the same for both. The
    // contents are created anew for every case, so nothing an earlier `fill` set can make a later
    // case pass.
    for (const Content& content : {ActivityPostContentInternal::toActivityId(std::string("1")),
                                   ActivityPostContentInternal::toFeed(std::string("news"))}) {
      c.fill(*content);
      // Stays null when `call` throws, which is what the last comparison expects for a refused
      // case. For an accepted one, it compares pointers and so proves that no copy was made.
      Content passed;
      EXPECT_EQ(illegalArgumentMessageOf([&] { passed = ValidatePostContentFunc().call(content); }),
                c.accepted ? "" : "Can not post without any data.");
      EXPECT_EQ(passed, c.accepted ? content : nullptr);
    }
  }
  // Null content is a different failure from empty content: it throws `NullPointerException`, not
  // the illegal argument with the "without any data" message.
  EXPECT_THROW(ValidatePostContentFunc().call(nullptr), NullPointerException);
}

TEST(SetMediaContentUrlFuncTest, ImagesGetTheImageUrlVideosAlsoTheMp4Url) {
  // The collection holds both addresses in every call below, so whether the video URL gets set
  // depends on the media type and not on which URLs are there.
  const auto urls = std::make_shared<MediaUrlCollection>(
      MediaUrlCollection::UrlMap{{"jpg", "https://m/p.jpg"}, {"mp4", "https://m/v.mp4"}});
  const std::vector<uint8_t> bytes{1};

  auto video = ActivityPostContentInternal::toFeed(std::string("news"));
  const auto videoMedia = MediaContent::withVideoData(bytes);
  video->withMediaContent(videoMedia);
  EXPECT_EQ(SetMediaContentUrlFunc(video, videoMedia).call(urls), video);
  // A video gets the jpg address as its image URL in addition to the mp4 one.
  EXPECT_EQ(video->getImageUrl(), "https://m/p.jpg");
  EXPECT_EQ(video->getVideoUrl(), "https://m/v.mp4");

  auto image = ActivityPostContentInternal::toFeed(std::string("news"));
  // No media was attached to `image`, so the step must take the type from its own constructor
  // argument and not from the content.
  SetMediaContentUrlFunc(image, MediaContent::withImageData(bytes)).call(urls);
  EXPECT_EQ(image->getImageUrl(), "https://m/p.jpg");
  EXPECT_EQ(image->getVideoUrl(), std::nullopt);

  auto untouched = ActivityPostContentInternal::toFeed(std::string("news"));
  // Set beforehand so that an overwrite would show: both calls below must leave "kept" in place
  // and must not throw.
  untouched->withImageUrl(std::string("kept"));
  SetMediaContentUrlFunc(untouched, MediaContent::withImageData(bytes)).call(nullptr);
  SetMediaContentUrlFunc(untouched, nullptr).call(urls);
  EXPECT_EQ(untouched->getImageUrl(), "kept") << "no collection, or no media type";

  // The refusal comes from the constructor, before any `call`, and applies even though the media
  // is null as well.
  EXPECT_EQ(illegalArgumentMessageOf([] { SetMediaContentUrlFunc(nullptr, nullptr); }),
            "Can not create SetMediaContentUrlFunc with null content");
}

TEST(SetContentLanguageFuncTest, StampsTheUserLanguageOrRefusesWithoutOne) {
  auto repo = std::make_shared<LocalizationAppRepo>();
  // Built while no language is set, and used again after each change of the repository. The step
  // must therefore look the language up on every call and not keep the one from its construction.
  SetContentLanguageFunc step(repo);
  const auto content = ActivityPostContentInternal::toActivityId(std::string("1"));
  // An empty code is refused just like an absent one, with the same message.
  for (const std::optional<std::string>& missing : {std::optional<std::string>(), std::optional<std::string>("")}) {
    repo->setUserLanguageCode(missing);
    EXPECT_EQ(illegalArgumentMessageOf([&] { step.call(content); }),
              "Can not call SetContentLanguageFunc with null languageCode");
  }
  // The code reaches the content unchanged, in lower case and with its hyphen.
  repo->setUserLanguageCode(std::string("pt-br"));
  EXPECT_EQ(step.call(content), content);
  EXPECT_EQ(content->getLanguage(), "pt-br");
}

}  // namespace
}  // namespace tellovant::sdk::activities
