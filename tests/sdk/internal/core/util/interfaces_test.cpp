#include "sdk/internal/core/util/interfaces.h"

#include <gtest/gtest.h>

#include "sdk/error_code.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/media_uploader.h"
#include "sdk/internal/core/meta_data_reader.h"
#include "sdk/internal/core/referrer_reader.h"
#include "sdk/internal/core/super_properties.h"
#include "tests/support/fake_local_storage.h"

namespace tellovant::sdk::internal::core::util {
namespace {

TEST(InterfacesTest, NullObjectsAnswerNothing) {
  auto storage = Interfaces::emptyOf<LocalStorage>();
  // The write is dropped without an error, so the lookups that follow find nothing.
  storage->putString("k", "v");
  EXPECT_FALSE(storage->contains("k"));
  EXPECT_EQ(storage->getString("k"), std::nullopt);
  EXPECT_EQ(storage->getLong("k"), 0);

  auto properties = Interfaces::emptyOf<SuperProperties>();
  EXPECT_EQ(properties->getSdkRuntime(), std::nullopt);
  EXPECT_EQ(properties->getDeviceNetworkInformation(), nullptr);
  EXPECT_EQ(properties->getOperatingSystemName(), OperationSystem::TEST_ENV);
  // The caller passes true here, yet the null object still answers false.
  EXPECT_FALSE(Interfaces::emptyOf<MetaDataReader>()->getBoolean("k", true));
}

TEST(InterfacesTest, AsynchronousNullObjectsStillAnswerOnce) {
  struct Handler : ReferrerReader::CompletionHandler {
    int calls = 0;
    void onReferrerReceived(std::optional<ReferrerReader::Referrer> referrer) override {
      ++calls;
      EXPECT_EQ(referrer, std::nullopt);
    }
  };
  auto handler = std::make_shared<Handler>();
  Interfaces::emptyOf<ReferrerReader>()->fetchReferrer(handler);
  // Checked with no wait, so the handler must have been called before `fetchReferrer` returned.
  EXPECT_EQ(handler->calls, 1);

  struct UploadCallback : Callback<std::shared_ptr<mediaupload::MediaUrlCollection>> {
    int failures = 0;
    int32_t code = 0;
    // A null uploader has nothing to deliver, so any success call fails the test.
    void onSuccess(std::shared_ptr<mediaupload::MediaUrlCollection>) override { ADD_FAILURE(); }
    void onFailure(TellovantExceptionPtr error) override {
      ++failures;
      code = error->getErrorCode();
    }
  };
  auto callback = std::make_shared<UploadCallback>();
  Interfaces::emptyOf<MediaUploader>()->execute(nullptr, mediaupload::Purpose::CHAT, callback);
  EXPECT_EQ(callback->failures, 1);
  EXPECT_EQ(callback->code, ErrorCode::MEDIAUPLOAD_FAILED);
}

TEST(InterfacesTest, AssureNotNullKeepsAPresentValue) {
  std::shared_ptr<LocalStorage> real = std::make_shared<test_support::FakeLocalStorage>();
  EXPECT_EQ(Interfaces::assureNotNull(real), real);
  auto replaced = Interfaces::assureNotNull(std::shared_ptr<LocalStorage>());
  // Fatal, since the next line dereferences the pointer.
  ASSERT_NE(replaced, nullptr);
  EXPECT_FALSE(replaced->contains("anything"));
}

}  // namespace
}  // namespace tellovant::sdk::internal::core::util
