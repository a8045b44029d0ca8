// Invite links made without sending: the "manual" channel, the landing-page image and the outcomes.
#include "sdk/invites/create_invite_link_use_case.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "sdk/internal/core/component/injector_class.h"
#include "tests/sdk/invites/send_fixture.h"

namespace tellovant::sdk::invites {
namespace {

using internal::core::component::InjectorClass;
using internal::mediaupload::Purpose;

// Keeps the last outcome and counts successes and failures together, so one counter serves both to
// wait for an answer and to detect a second one.
class LinkCallback final : public Callback<std::optional<std::string>> {
 public:
  void onSuccess(std::optional<std::string> url) override {
    link = std::move(url);
    ++calls;
  }
  void onFailure(TellovantExceptionPtr error) override {
    failure = std::move(error);
    ++calls;
  }
  std::optional<std::string> link;
  TellovantExceptionPtr failure;
  int calls = 0;
};

// Runs one link creation from start to answer on top of the shared send fixture. The parameters
// are passed as a shared pointer, so a test can look at its own object afterwards and see what the
// use case changed in it.
class InviteLinkTest : public testing::SendFixture {
 protected:
  std::shared_ptr<LinkCallback> createLink(std::shared_ptr<LinkParams> params) {
    auto callback = std::make_shared<LinkCallback>();
    InjectorClass::create<CreateInviteLinkUseCase>()->execute(std::move(params), callback);
    // Waits for either outcome; waiting for a link alone would not end when the creation fails.
    env.runMainUntil([&] { return callback->calls > 0; });
    return callback;
  }
};

TEST_F(InviteLinkTest, LinksAreMadeForTheManualChannelWithTheTextParametersOnly) {
  auto callback = createLink(nullptr);
  EXPECT_EQ(callback->link, "https://inv.example/abc");
  ASSERT_EQ(server->requests().size(), 1u);
  EXPECT_EQ(server->requests()[0].channelId, "manual");
  // Absent parameters stay absent in the request and are not turned into an empty map.
  EXPECT_EQ(server->requests()[0].linkParams, std::nullopt);

  auto params = std::make_shared<LinkParams>();
  (*params)["$image"] = std::string("https://landing.jpg");
  (*params)["level"] = int64_t{5};
  createLink(params);
  EXPECT_TRUE(uploader->uploads().empty());
  // The number under "level" is left out since it is not text, while an image given as an address
  // goes through unchanged and needs no upload.
  EXPECT_EQ(server->requests()[1].linkParams, (testing::TextMap{{"$image", "https://landing.jpg"}}));
  EXPECT_TRUE(tracker->events().empty());
}

TEST_F(InviteLinkTest, LandingImageBytesAreUploadedAndReplacedInTheHostsParameters) {
  auto params = std::make_shared<LinkParams>();
  const auto bytes = uniqueBytes();
  (*params)["$image"] = bytes;
  createLink(params);
  ASSERT_EQ(uploader->uploads().size(), 1u);
  EXPECT_EQ(uploader->uploads()[0].bytes, bytes);
  EXPECT_EQ(uploader->uploads()[0].purpose, Purpose::CUSTOM_LANDING_PAGE_IMAGE);
  // The bytes in the caller's own object have been replaced by the uploaded address, and the
  // request is made from that changed object. The upload must therefore finish before the link is
  // asked for.
  EXPECT_EQ(params->getStringValues(), (testing::TextMap{{"$image", "https://media.example/1.jpg"}}));
  EXPECT_EQ(server->requests()[0].linkParams, params->getStringValues());
}

TEST_F(InviteLinkTest, AFailedUploadAsksForNoLinkAndAServerFailureIsPassedOn) {
  auto params = std::make_shared<LinkParams>();
  (*params)["$image"] = uniqueBytes();
  uploader->failure = TellovantExceptionPtr::make(TellovantException(801, std::string("not ready")));
  EXPECT_EQ(createLink(params)->failure->getErrorCode(), 801);
  EXPECT_TRUE(server->requests().empty());

  server->failure = std::make_exception_ptr(TellovantException(701, std::string("timed out")));
  // The uploader is still set to fail, but without parameters there is no image to upload, so the
  // server's error is the one that arrives.
  auto callback = createLink(nullptr);
  EXPECT_EQ(callback->failure->getErrorCode(), 701);
  EXPECT_EQ(callback->calls, 1);
}

}  // namespace
}  // namespace tellovant::sdk::invites
