// The media-upload step end to end: a session opened with the emulator, whose reply names the upload
// endpoint, the platform's uploader sending the bytes there over the tus protocol and polling the
// readiness check, and the media URL it answers with serving the image back.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>

#include "ios-library/Internal/ComponentProviders/Components/tellovant_media_uploader_component.h"
#include "sdk/internal/mediaupload/upload_media_func.h"
#include "tests/integration/pipeline_fixture.h"
#include "tests/support/reactive_recording_subscriber.h"

namespace tellovant::integration {
namespace {

using sdk::internal::mediaupload::MediaContent;
using sdk::internal::mediaupload::MediaUrlCollection;
using sdk::internal::mediaupload::Purpose;
using sdk::internal::mediaupload::UploadMediaFunc;

class MediaUploadTest : public PipelineFixture {
 protected:
  MediaUploadTest() {
    auto answer = authenticate();
    users->setPrivateUser(answer->getPrivateUser());
  }
  ~MediaUploadTest() override { std::filesystem::remove_all(folder); }

  // Bytes no earlier upload of this process had, so the step's cache never answers for them.
  static std::vector<uint8_t> freshImage(size_t size) {
    static std::atomic<uint8_t> counter{0};
    std::vector<uint8_t> bytes(size, ++counter);
    bytes[0] = 0xff;
    bytes[1] = 0xd8;
    bytes[2] = 0xff;
    return bytes;
  }

  std::shared_ptr<test_support::RecordingSubscriber<std::shared_ptr<MediaUrlCollection>>> upload(
      const std::vector<uint8_t>& bytes) {
    auto subscriber = std::make_shared<test_support::RecordingSubscriber<std::shared_ptr<MediaUrlCollection>>>();
    UploadMediaFunc(MediaContent::withImageData(bytes), Purpose::ACTIVITY_FEED, uploader, session)
        .call()
        .subscribe(subscriber);
    EXPECT_TRUE(subscriber->awaitTerminal(std::chrono::seconds(60)));
    return subscriber;
  }

  std::shared_ptr<sdk::usermanagement::UserManagementUserRepo> users =
      std::make_shared<sdk::usermanagement::UserManagementUserRepo>();
  std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / ("media-upload-" + std::to_string(::getpid()));
  std::shared_ptr<ios::TellovantMediaUploaderComponent> uploader = std::make_shared<ios::TellovantMediaUploaderComponent>(
      [this] { return ios::TellovantMediaUploaderComponent::Dependencies{session, users, superProperties}; }, folder);
};

TEST_F(MediaUploadTest, APostedImageIsUploadedToTheSessionsEndpointAndCanBeFetched) {
  const auto image = freshImage(2500000);
  auto subscriber = upload(image);
  ASSERT_EQ(subscriber->items().size(), 1u);
  const auto url = subscriber->items()[0]->getImageUrl();
  ASSERT_TRUE(url);
  ASSERT_TRUE(url->starts_with(server.baseUrl() + "/media/")) << *url;

  httplib::Client media("127.0.0.1", server.port());
  const auto fetched = media.Get(url->substr(server.baseUrl().size()).c_str());
  ASSERT_TRUE(fetched);
  EXPECT_EQ(fetched->status, 200);
  EXPECT_EQ(fetched->get_header_value("Content-Type"), "image/jpeg");
  EXPECT_EQ(fetched->body, std::string(image.begin(), image.end()));
  const std::string id = url->substr(url->rfind('/') + 1, 32);
  EXPECT_EQ(server.uploads().find(id)->metadata.at("owner"), *users->getPrivateUser()->getId());

  EXPECT_EQ(linesWith("Media upload finished: " + server.baseUrl() + "/files/" + id).size(), 1u);
  EXPECT_EQ(linesWith("Uploaded media is processed, result: {jpg=" + *url + "}").size(), 1u);

  // The same bytes again come from the step's cache, without a second upload.
  EXPECT_EQ(upload(image)->items()[0], subscriber->items()[0]);
  EXPECT_EQ(server.uploads().size(), 1u);
}

}  // namespace
}  // namespace tellovant::integration
