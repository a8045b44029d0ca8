// The platform layer's text and image helpers: URL encoding and query reading (each value decoded
// once), invite placeholders filled in one pass, the disk image cache's operations, array mapping.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/file_manager.h"
#include "hostkit/main_queue.h"
#include "ios-library/Internal/Injection/tellovant_injector.h"
#include "ios-library/Internal/Utils/tellovant_image_cache.h"
#include "ios-library/Internal/Utils/tellovant_utils.h"
#include "ios-library/Internal/Utils/url_encoding.h"
#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/usermanagement/private_user.h"
#include "sdk/usermanagement/user_management_user_repo.h"
#include "tests/support/temporary_app_container.h"

namespace tellovant::ios {
namespace {

using Strings = std::vector<std::string>;

// Punctuation such as ~ . - _ * is encoded too, and é becomes its two UTF-8 bytes, %C3%A9.
TEST(UrlEncodingTest, EncodesAllButLettersAndDigitsAndDecodesOnce) {
  EXPECT_EQ(urlEncode("a b&c=d/é~.-_*Z9"), "a%20b%26c%3Dd%2F%C3%A9%7E%2E%2D%5F%2AZ9");
  // %2526 decodes to %26 and stops there; a second pass would turn it into an ampersand.
  EXPECT_EQ(urlDecode("a%20b%2526+c"), "a b%26+c") << "decoded once; a plus stays";
  // Decoding gives no value for a cut-off escape, for digits that aren't hexadecimal, or for %FF,
  // since that byte alone is not valid UTF-8.
  for (const char* invalid : {"%", "%2", "%zz", "%FF"}) EXPECT_EQ(urlDecode(invalid), std::nullopt) << invalid;
}

// The range covers the question mark but the query text leaves it out: in the first case the mark
// is at 13 and ?x=1&y=2 is 8 long. A fragment ends the query, yet a question mark inside a
// fragment still starts one. A text made only of pairs counts whole, while an address ending in a
// bare question mark gives an empty query rather than none.
TEST(UrlEncodingTest, FindsTheQueryOfAUrlText) {
  struct Case {
    const char* url;
    std::optional<TextRange> range;
    std::optional<std::string> query;
  };
  const Case cases[] = {
      {"https://a.b/p?x=1&y=2#frag", TextRange{13, 8}, "x=1&y=2"},
      {"https://a.b/p#frag?x=1", TextRange{18, 4}, "x=1"},
      {"x=1&y=2", TextRange{0, 7}, "x=1&y=2"},
      {"https://a.b/p", std::nullopt, std::nullopt},
      {"https://a.b/p?", TextRange{13, 1}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rangeOfURLQuery(c.url), c.range) << c.url;
    EXPECT_EQ(urlQuery(c.url), c.query) << c.url;
  }
}

TEST(UrlEncodingTest, ReadsQueryParametersSplittingBeforeDecoding) {
  // The pairs are cut at & and = while still encoded, so the %26 and %3D in d remain part of its
  // value. A repeated name or a [] suffix makes a list, even of a single value as with b. A name
  // without = is left out, and of g=h just the g is kept.
  const auto parameters = urlQueryParameters("app://open?a=1&b[]=3&c&a=2&d=x%26y%3Dz&e=%zz&f%5B%5D=g=h&=empty");
  EXPECT_EQ(parameters.at("a"), QueryValue(Strings{"1", "2"}));
  EXPECT_EQ(parameters.at("b"), QueryValue(Strings{"3"}));
  EXPECT_FALSE(parameters.contains("c"));
  EXPECT_EQ(parameters.at("d"), QueryValue(std::string("x&y=z")));
  EXPECT_FALSE(parameters.contains("e")) << "an undecodable value is skipped";
  EXPECT_EQ(parameters.at("f"), QueryValue(Strings{"g"})) << "an encoded [] suffix is a list too";
  EXPECT_EQ(parameters.at(""), QueryValue(std::string("empty")));
}

class PlaceholderTest : public ::testing::Test {
 protected:
  // Members are initialised before the body runs, so the resolver and the user repository declared
  // further down already exist here. The old resolver is kept because the injector is shared with
  // other tests.
  PlaceholderTest() : previous_(TellovantInjector::defaultInjector().getComponentResolver()) {
    resolver_->injectTestRepository<sdk::usermanagement::UserManagementUserRepo>(users_);
    TellovantInjector::defaultInjector().setComponentResolver(resolver_);
  }
  ~PlaceholderTest() override { TellovantInjector::defaultInjector().setComponentResolver(previous_); }

  // The display name is set in either case; an empty identity map is what makes the user
  // anonymous.
  void signIn(sdk::usermanagement::PropertyMap identities) {
    users_->setPrivateUser(sdk::usermanagement::PrivateUser::Builder("1000001")
                               .setDisplayName("Ann & Bo")
                               .setIdentities(identities)
                               .build());
  }

  test_support::TemporaryAppContainer app_{{{"CFBundleIdentifier", std::string("com.example.game")}}};
  std::shared_ptr<sdk::internal::core::component::ComponentResolver> previous_;
  std::shared_ptr<sdk::internal::core::component::ComponentResolver> resolver_ =
      std::make_shared<sdk::internal::core::component::ComponentResolver>();
  std::shared_ptr<sdk::usermanagement::UserManagementUserRepo> users_ =
      std::make_shared<sdk::usermanagement::UserManagementUserRepo>();
};

TEST_F(PlaceholderTest, FillsTheUserAndAppAndTheGivenTagsInOnePass) {
  signIn({{"facebook", "fb-1"}});
  // With the flag false, values go in unencoded and the white space around the result is trimmed.
  EXPECT_EQ(TellovantUtils::stringWithTagsReplaced(" \n[USER_NAME] plays [APP_PACKAGE_NAME]: [APP_INVITE_URL]\t", false,
                                                   {{"[APP_INVITE_URL]", "https://i.test/x?a=1"}}),
            "Ann & Bo plays com.example.game: https://i.test/x?a=1");
  // With the flag true, the filled-in value is percent-encoded, while the template around it, here
  // sms:?body=, stays as it is.
  EXPECT_EQ(TellovantUtils::stringWithTagsReplaced("sms:?body=[APP_INVITE_TEXT]", true,
                                                   {{"[APP_INVITE_TEXT]", "Hi [USER_NAME] & co"}}),
            "sms:?body=Hi%20%5BUSER%5FNAME%5D%20%26%20co")
      << "a filled-in value is never read again as a placeholder";
  // A tag given by the caller wins over the built-in value of the same name, so Ann & Bo isn't
  // used.
  EXPECT_EQ(TellovantUtils::stringWithTagsReplaced("[USER_NAME]", false, {{"[USER_NAME]", "Chosen"}}), "Chosen");
}

TEST_F(PlaceholderTest, AnAnonymousUserLeavesTheUserNameTag) {
  signIn({});
  EXPECT_EQ(TellovantUtils::stringWithTagsReplaced("[USER_NAME] invites you", false, {}), "[USER_NAME] invites you");
}

class DiskImageCacheTest : public ::testing::Test {
 protected:
  DiskImageCacheTest() { main.bindToCurrentThread(); }

  // Runs the main queue until one of the callbacks answered; "success" or the failure's description.
  template <class Operation>
  std::string await(Operation operation) {
    // Stays empty until a callback answers, which is what ends the loop below; if neither does
    // within ten seconds, the expectation fails and a placeholder text is returned.
    std::optional<std::string> outcome;
    operation([&] { outcome = "success"; },
              [&](const std::optional<hostkit::Error>& error) { outcome = error ? error->description : "no error"; });
    EXPECT_TRUE(main.runUntil([&] { return outcome.has_value(); }, std::chrono::seconds(10)));
    return outcome.value_or("<no answer>");
  }

  test_support::TemporaryAppContainer app;
  hostkit::MainQueue& main = hostkit::MainQueue::main();
  const std::string url = "https://cdn.test/a.jpg";
  const std::shared_ptr<const hostkit::Image> picture =
      std::make_shared<const hostkit::Image>(1, 1, std::vector<uint8_t>{1, 2, 3, 4});
};

TEST_F(DiskImageCacheTest, SavesLoadsRemovesAndClearsOnlyItsOwnFiles) {
  EXPECT_EQ(await([&](auto ok, auto ko) { TellovantImageCache::saveImageInCache(picture, url, ok, ko); }), "success");
  EXPECT_TRUE(TellovantImageCache::isImageInCache(url));
  EXPECT_EQ(TellovantImageCache::filePathForUrl(url).filename().string().size(), 44u);
  std::shared_ptr<const hostkit::Image> loaded;
  EXPECT_EQ(await([&](auto ok, auto ko) {
              TellovantImageCache::loadImageFromCacheWithName(
                  url,
                  [&loaded, ok](auto image) {
                    // The block holds ok by copy, because the parameter may be gone by the time
                    // the load answers, whereas loaded lives in the test body.
                    loaded = image;
                    ok();
                  },
                  ko);
            }),
            "success");
  ASSERT_NE(loaded, nullptr);
  // Compares the pictures themselves, as the loaded one need not be the same object.
  EXPECT_EQ(*loaded, *picture);

  EXPECT_EQ(await([&](auto ok, auto ko) { TellovantImageCache::removeImageFromCacheWithName(url, ok, ko); }),
            "success");
  EXPECT_FALSE(TellovantImageCache::isImageInCache(url));
  EXPECT_EQ(await([&](auto ok, auto ko) {
              // The file was removed just before, so the failure block has to answer and no
              // success block is passed.
              TellovantImageCache::loadImageFromCacheWithName(url, nullptr, ko);
              (void)ok;
            }),
            "ImageCouldNotBeLoaded");

  const auto caches = app.container()->cachesDirectory();
  // Lies in the caches directory without being one of the cache's own files, so clearing must
  // spare it.
  hostkit::FileManager::writeAtomically(caches / "keep.png", "other", 0600);
  // Now the file exists but holds no picture; loading it must fail with the same description as a
  // missing file.
  hostkit::FileManager::writeAtomically(TellovantImageCache::filePathForUrl(url), "not a png", 0600);
  EXPECT_EQ(await([&](auto ok, auto ko) {
              TellovantImageCache::loadImageFromCacheWithName(url, nullptr, ko);
              (void)ok;
            }),
            "ImageCouldNotBeLoaded");
  EXPECT_EQ(await([&](auto ok, auto ko) { TellovantImageCache::clearCacheWithSuccess(ok, ko); }), "success");
  EXPECT_FALSE(TellovantImageCache::isImageInCache(url));
  EXPECT_TRUE(std::filesystem::exists(caches / "keep.png"));
}

TEST(ArrayMappingTest, MapsByBlockAndBySelector) {
  // The virtual destructor makes the type polymorphic, so an object's real type can be tested at
  // run time.
  struct Named {
    virtual ~Named() = default;
  };
  struct Person : Named {
    explicit Person(std::string n) : name(std::move(n)) {}
    std::string getName() const { return name; }
    std::string name;
  };
  const std::vector<std::shared_ptr<Named>> objects{std::make_shared<Person>("a"), std::make_shared<Named>(),
                                                    std::make_shared<Person>("b")};
  // The plain Named in the middle is no Person and has no getName, so it is skipped and three
  // objects give two names.
  EXPECT_EQ(mapObjectsUsingSelector(objects, &Person::getName), (Strings{"a", "b"}));
  EXPECT_EQ(mapObjectsUsingBlock(std::vector<int>{1, 2}, [](int n) { return n * 10; }), (std::vector<int>{10, 20}));
}

}  // namespace
}  // namespace tellovant::ios
