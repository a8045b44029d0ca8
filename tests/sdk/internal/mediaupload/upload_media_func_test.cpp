/*
 * Drives the upload function through the stream it returns, with a fake uploader that answers
 * inside the call and a session that holds upload settings. Subscribing starts the work, and since
 * the fake answers at once, items, errors and completions can be read straight after the
 * subscription. Results are cached by content for the whole process, so a test that counts uploads
 * needs bytes that no earlier upload has used. The last test checks the cache key on its own,
 * without a session or an uploader.
 */
#include "sdk/internal/mediaupload/upload_media_func.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "sdk/error_code.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "tests/support/reactive_recording_subscriber.h"

namespace tellovant::sdk::internal::mediaupload {
namespace {

using core::MediaUploadSettings;
using core::repository::CoreSessionRepo;
using test_support::RecordingSubscriber;
using Urls = std::shared_ptr<MediaUrlCollection>;

// Answers every upload at once, with a new collection or with the error it was given.
class FakeMediaUploader final : public core::MediaUploader {
 public:
  // Expects a content that is not null, since the size is read without a check. The null-content
  // test relies on this method not being reached at all.
  void execute(std::shared_ptr<MediaContent> content, Purpose purpose,
               std::shared_ptr<Callback<Urls>> callback) override {
    ++calls;
    lastPurpose = purpose;
    lastSize = content->contentView().size();
    if (failure) {
      callback->onFailure(failure);
    } else {
      callback->onSuccess(std::make_shared<MediaUrlCollection>(MediaUrlCollection::UrlMap{{"jpg", "https://cdn/x.jpg"}}));
    }
  }
  std::atomic<int> calls{0};
  Purpose lastPurpose = Purpose::CHAT;
  size_t lastSize = 0;
  // Empty means success. Once set, it makes each later upload fail until a test clears it again.
  TellovantExceptionPtr failure;
};

class UploadMediaFuncTest : public ::testing::Test {
 protected:
  UploadMediaFuncTest() {
    // The default member initialisers have already run here, so the session exists although it is
    // declared further down. Without settings in the session, call() raises, as the test with a
    // bare repository shows.
    session->setMediaUploadSettings(std::make_shared<MediaUploadSettings>("https://upload", std::nullopt));
  }

  // Distinct bytes per test, so the process-wide cache of another test never answers.
  std::vector<uint8_t> uniqueBytes(size_t size) {
    static std::atomic<uint32_t> counter{0};
    std::vector<uint8_t> bytes(size, 7);
    const uint32_t id = ++counter + static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this));
    // Spreads the id over the first four bytes, lowest byte first: 0x01020304 becomes 4, 3, 2, 1.
    // A shorter vector takes as many of them as fit, and the rest stays 7.
    for (size_t i = 0; i < 4 && i < size; ++i) bytes[i] = static_cast<uint8_t>(id >> (8 * i));
    return bytes;
  }

  std::shared_ptr<RecordingSubscriber<Urls>> run(std::shared_ptr<MediaContent> content,
                                                Purpose purpose = Purpose::ACTIVITY_FEED) {
    auto subscriber = std::make_shared<RecordingSubscriber<Urls>>();
    // The function object is a temporary that is gone after this statement, while the caller keeps
    // the subscriber and reads the outcome from it.
    UploadMediaFunc(std::move(content), purpose, uploader, session).call().subscribe(subscriber);
    return subscriber;
  }

  std::shared_ptr<FakeMediaUploader> uploader = std::make_shared<FakeMediaUploader>();
  std::shared_ptr<CoreSessionRepo> session = std::make_shared<CoreSessionRepo>();
};

// Absent content is a normal outcome: the stream emits one null item and completes, so a
// subscriber must be ready for a null collection.
TEST_F(UploadMediaFuncTest, NullContentGivesOneNullCollectionWithoutUploading) {
  auto subscriber = run(nullptr);
  ASSERT_EQ(subscriber->items().size(), 1u);
  EXPECT_EQ(subscriber->items()[0], nullptr);
  EXPECT_EQ(subscriber->completions(), 1);
  EXPECT_EQ(uploader->calls, 0);
}

TEST_F(UploadMediaFuncTest, SizeEqualToTheLimitIsUploadedOneByteMoreFailsWith803) {
  // The limit is inclusive: 10485760 bytes, which is 10 * 1024 * 1024, still pass and 10485761 do
  // not.
  auto atLimit = run(MediaContent::withImageData(uniqueBytes(10485760)), Purpose::USER_AVATAR);
  EXPECT_EQ(atLimit->items().size(), 1u);
  EXPECT_EQ(uploader->calls, 1);
  EXPECT_EQ(uploader->lastPurpose, Purpose::USER_AVATAR);
  EXPECT_EQ(uploader->lastSize, 10485760u);

  auto over = run(MediaContent::withImageData(uniqueBytes(10485761)));
  ASSERT_EQ(over->errors().size(), 1u);
  auto error = TellovantExceptionPtr::from(over->errors()[0]);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->getErrorCode(), ErrorCode::MEDIAUPLOAD_FILE_SIZE_OVER_LIMIT);
  EXPECT_EQ(error->message(), "The file you want to upload is too large [10485761], limit is [10485760]");
  // The count stays at 1 because the size is checked before the uploader is asked.
  EXPECT_EQ(uploader->calls, 1);
}

TEST_F(UploadMediaFuncTest, SameBytesAreUploadedOnceWhateverTypeOrPurpose) {
  const auto bytes = uniqueBytes(64);
  auto first = run(MediaContent::withImageData(bytes), Purpose::ACTIVITY_FEED);
  // Both the media type and the purpose differ from the first run, yet the cache answers, because
  // its key is made from the bytes alone. The subscriber gets the very same collection object, not
  // an equal one.
  auto second = run(MediaContent::withVideoData(bytes), Purpose::CUSTOM_INVITE_IMAGE);
  EXPECT_EQ(uploader->calls, 1);
  ASSERT_EQ(first->items().size(), 1u);
  ASSERT_EQ(second->items().size(), 1u);
  EXPECT_EQ(second->items()[0], first->items()[0]);
  EXPECT_EQ(second->completions(), 1);
}

TEST_F(UploadMediaFuncTest, UploaderFailurePassesUnchangedAndLeavesNoCacheEntry) {
  const auto bytes = uniqueBytes(32);
  uploader->failure = TellovantExceptionPtr::make(TellovantException(801, "not ready"));
  auto failed = run(MediaContent::withImageData(bytes));
  ASSERT_EQ(failed->errors().size(), 1u);
  EXPECT_EQ(TellovantExceptionPtr::from(failed->errors()[0]), uploader->failure);  // the same object

  // The same bytes are tried again with the failure removed. A cached failure, or any entry left
  // by the first attempt, would keep the upload count at 1.
  uploader->failure = {};
  auto retried = run(MediaContent::withImageData(bytes));
  EXPECT_EQ(uploader->calls, 2);
  EXPECT_EQ(retried->items().size(), 1u);
}

TEST_F(UploadMediaFuncTest, UploadRunsOnSubscriptionNotOnCall) {
  // The function object no longer exists when the stream is subscribed to, so the stream itself
  // has to keep the content, uploader and session it needs.
  auto stream = UploadMediaFunc(MediaContent::withImageData(uniqueBytes(16)), Purpose::CHAT, uploader, session).call();
  EXPECT_EQ(uploader->calls, 0);
  stream.subscribe(std::make_shared<RecordingSubscriber<Urls>>());
  EXPECT_EQ(uploader->calls, 1);
}

// These failures are thrown by call() itself, before there is a stream, so a caller can't receive
// them through a subscriber's error path.
TEST_F(UploadMediaFuncTest, MissingCollaboratorsArePreconditionFailures) {
  auto content = MediaContent::withImageData(uniqueBytes(8));
  EXPECT_THROW(UploadMediaFunc(content, Purpose::CHAT, nullptr, session).call(), core::exception::NullPointerException);
  auto bare = std::make_shared<CoreSessionRepo>();
  EXPECT_THROW(UploadMediaFunc(content, Purpose::CHAT, uploader, bare).call(), core::exception::NullPointerException);
}

TEST(UploadMediaFuncKeyTest, KeyIsTheDigestInBase16WithoutLeadingZeros) {
  EXPECT_EQ(UploadMediaFunc::contentKey(MediaContent({}, MediaType::IMAGE)), "d41d8cd98f00b204e9800998ecf8427e");
  const std::vector<uint8_t> bytes{'1', '4', '1'};  // digest 0f28b5d4...
  // The digest starts with 0f, and the leading 0 is dropped, so this key has 31 digits instead of
  // 32. Code that pads keys to a fixed width would no longer match it.
  EXPECT_EQ(UploadMediaFunc::contentKey(MediaContent(bytes, MediaType::IMAGE)), "f28b5d49b3020afeecd95b4009adf4c");
  // The key is of the bytes alone, and the content keeps its own copy.
  std::vector<uint8_t> mutableBytes{'1', '4', '1'};
  MediaContent content(mutableBytes, MediaType::VIDEO);
  mutableBytes[0] = 'x';
  EXPECT_EQ(UploadMediaFunc::contentKey(content), "f28b5d49b3020afeecd95b4009adf4c");
}

}  // namespace
}  // namespace tellovant::sdk::internal::mediaupload
