// Image fetching against the emulator's media files over real HTTP: a download fills the memory and
// disk caches, which then answer without the network; failures of every kind reach the failure block
// on the main thread, and nothing but http and https is ever fetched.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "emulator/src/emulator_server.h"
#include "hostkit/image.h"
#include "hostkit/file_manager.h"
#include "hostkit/main_queue.h"
#include "ios-library/Internal/Utils/tellovant_image_cache.h"
#include "ios-library/Internal/Utils/tellovant_utils.h"
#include "sdk/internal/core/util/digest.h"
#include "tests/support/emulator_media.h"
#include "tests/support/temporary_app_container.h"

namespace tellovant::integration {
namespace {

using ios::TellovantImageCache;
using ios::TellovantUtils;

// Filled by whichever block `imageWithURL` calls. `calls` counts both blocks together, so
// reporting twice, or reporting an image and an error, is noticed.
struct Outcome {
  std::shared_ptr<const hostkit::Image> image;
  std::optional<hostkit::Error> error;
  bool onMainThread = false;
  int calls = 0;
};

// The memory cache is reached through a static accessor and outlives the fixture, so it is emptied
// before and after each test. The disk cache lies in the temporary container `app`.
class ImageFetchTest : public ::testing::Test {
 protected:
  ImageFetchTest() {
    // Makes the test's thread the main thread; blocks queued for it run when the test pumps the
    // queue with `runUntil` or `drain`.
    main.bindToCurrentThread();
    server.start();
    TellovantUtils::imageMemoryCache().removeAllObjects();
  }
  ~ImageFetchTest() override {
    TellovantUtils::imageMemoryCache().removeAllObjects();
    server.stop();
  }

  std::string serve(const std::string& bytes) { return test_support::serveMedia(server, bytes); }

  Outcome fetch(const std::string& url) {
    // Shared with both blocks, because they may run after this function has given up waiting.
    auto outcome = std::make_shared<Outcome>();
    TellovantUtils::imageWithURL(
        url,
        [outcome, this](std::shared_ptr<const hostkit::Image> image) {
          outcome->image = std::move(image);
          outcome->onMainThread = main.isMainThread();
          ++outcome->calls;
        },
        [outcome, this](const std::optional<hostkit::Error>& error) {
          outcome->error = error;
          outcome->onMainThread = main.isMainThread();
          ++outcome->calls;
        });
    EXPECT_TRUE(main.runUntil([&] { return outcome->calls > 0; }, std::chrono::seconds(10)));
    // Runs whatever is still queued after the first answer, so a second callback would raise
    // `calls` to 2 and fail the next check.
    main.drain();
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->onMainThread);
    return *outcome;
  }

  static std::string png(const hostkit::Image& image) {
    const auto bytes = *image.pngRepresentation();
    return std::string(bytes.begin(), bytes.end());
  }

  test_support::TemporaryAppContainer app;
  hostkit::MainQueue& main = hostkit::MainQueue::main();
  emulator::EmulatorServer server;
  // One pixel wide and two high, four bytes each: 1 * 2 * 4 = 8 bytes. The two pixels differ, so
  // swapped rows would not compare equal.
  const hostkit::Image picture{1, 2, {255, 0, 0, 255, 0, 0, 255, 255}};
};

TEST_F(ImageFetchTest, ADownloadFillsBothCachesWhichThenAnswerWithoutTheServer) {
  const auto url = serve(png(picture));
  ASSERT_NE(url.find("/media/"), std::string::npos);
  const auto downloaded = fetch(url);
  ASSERT_NE(downloaded.image, nullptr);
  EXPECT_EQ(*downloaded.image, picture);

  // The disk file is named by the URL's SHA-1 and holds the image as PNG.
  const auto file = app.container()->cachesDirectory() /
                    (sdk::internal::core::util::Digest::sha1Hex(std::span(
                         reinterpret_cast<const uint8_t*>(url.data()), url.size())) + ".png");
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(TellovantImageCache::isImageInCache(url));

  // Takes the file away from the server: from here on an image can only come from a cache.
  server.uploads().clear();
  const auto fromMemory = fetch(url);
  ASSERT_NE(fromMemory.image, nullptr);
  // Compares pointers, not pixels; a copy read back from disk would be a different object.
  EXPECT_EQ(fromMemory.image, downloaded.image) << "the same object, from memory";

  // Leaves the disk file as the only source, which is why the result below is compared by content.
  TellovantUtils::imageMemoryCache().removeAllObjects();
  const auto fromDisk = fetch(url);
  ASSERT_NE(fromDisk.image, nullptr);
  EXPECT_EQ(*fromDisk.image, picture);

  // Without both caches the server is asked again, and no longer has it.
  TellovantUtils::imageMemoryCache().removeAllObjects();
  // Both caches have to go, since either one alone still answers, as the steps above show.
  std::filesystem::remove(file);
  const auto gone = fetch(url);
  EXPECT_EQ(gone.image, nullptr);
  EXPECT_EQ(gone.error, (hostkit::Error{"TellovantUtils", 0, "Could not download image"}));
}

TEST_F(ImageFetchTest, ADownloadThatIsNoImageOrIsTooLargeFails) {
  // The download itself succeeds and only the decoding fails, yet the caller gets the same error
  // as for the missing file below.
  const auto notAnImage = fetch(serve("<html>maintenance</html>"));
  EXPECT_EQ(notAnImage.error, (hostkit::Error{"TellovantUtils", 0, "Could not download image"}));

  const auto missing = fetch(server.baseUrl() + "/media/unknown.jpg");
  EXPECT_EQ(missing.error, (hostkit::Error{"TellovantUtils", 0, "Could not download image"}));

  std::string huge = png(picture);
  // Padding a valid PNG to one byte over the limit makes size the reason for the refusal. The
  // error keeps the HTTP client's domain instead of being replaced by the general download error.
  huge.resize(TellovantUtils::MAX_IMAGE_BYTES + 1, '\0');
  const auto tooLarge = fetch(serve(huge));
  ASSERT_TRUE(tooLarge.error);
  EXPECT_EQ(tooLarge.error->domain, "HttpClient");
  EXPECT_NE(tooLarge.error->description.find("larger than"), std::string::npos) << tooLarge.error->description;
}

TEST_F(ImageFetchTest, OnlyHttpAndHttpsAreFetchedAndTheCachesAreNotConsulted) {
  const auto secret = app.dataPath().parent_path() / "secret.png";
  hostkit::FileManager::writeAtomically(secret, png(picture), 0600);
  for (const std::string& url : {"file://" + secret.string(), secret.string(), std::string("ftp://127.0.0.1/a.png"),
                                std::string("data:image/png;base64,AAAA"), std::string("gopher://127.0.0.1:70/")}) {
    // Planted under the very URL being fetched. Were the cache consulted before the scheme check,
    // this picture would come back instead of the error.
    TellovantUtils::imageMemoryCache().setObject(url, std::make_shared<const hostkit::Image>(picture), 8);
    const auto refused = fetch(url);
    EXPECT_EQ(refused.image, nullptr) << url;
    ASSERT_TRUE(refused.error) << url;
    EXPECT_EQ(refused.error->description, "Only http and https images are downloaded");
  }
}

TEST_F(ImageFetchTest, TheFetchNeverRunsOnTheCallersThread) {
  const auto url = serve(png(picture));
  bool answered = false;
  // Calls `imageWithURL` directly because `fetch` pumps the main queue before it returns and would
  // hide when the answer arrived. Either block counts as an answer.
  TellovantUtils::imageWithURL(url, [&](auto) { answered = true; }, [&](const auto&) { answered = true; });
  EXPECT_FALSE(answered) << "the caller returned before the download";
  EXPECT_TRUE(main.runUntil([&] { return answered; }, std::chrono::seconds(10)));
}

}  // namespace
}  // namespace tellovant::integration
