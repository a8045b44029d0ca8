/*
 * Orders the work from cheap to costly: null content, missing collaborators, the size limit, the
 * cache, and last a stream that calls the uploader when subscribed. The content key computed in
 * call travels through the stream's lambda into UploadCallback, which stores the result under it.
 * A later call with the same bytes then finds that entry and uploads nothing. The key covers the
 * bytes alone, not the purpose or the kind of media.
 */
#include "sdk/internal/mediaupload/upload_media_func.h"

#include <mutex>
#include <unordered_map>
#include <utility>

#include "sdk/error_code.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/internal/core/util/digest.h"

namespace tellovant::sdk::internal::mediaupload {

namespace {

using core::exception::NullPointerException;
using functional::reactive::Subscriber;

auto& log() {
  return core::log::TvLog::of<UploadMediaFunc>();
}

// Results of earlier uploads in this process, by content key; entries are never removed.
class MediaUploadCache {
 public:
  static MediaUploadCache& instance() {
    static auto& cache = *new MediaUploadCache();  // never destroyed: uploads may end while the process exits
    return cache;
  }
  // Null means no entry. An entry that holds null looks the same to call, which then uploads
  // again.
  std::shared_ptr<MediaUrlCollection> find(const std::string& key) {
    std::lock_guard guard(lock_);
    auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : found->second;
  }
  // Replaces an existing entry, so when two uploads of the same bytes both finish, the later
  // result stays.
  void put(const std::string& key, std::shared_ptr<MediaUrlCollection> urls) {
    std::lock_guard guard(lock_);
    entries_[key] = std::move(urls);
  }

 private:
  std::mutex lock_;
  std::unordered_map<std::string, std::shared_ptr<MediaUrlCollection>> entries_;  // guarded by lock_
};

// Caches and emits the uploader's result, or passes its failure on.
class UploadCallback final : public Callback<std::shared_ptr<MediaUrlCollection>> {
 public:
  UploadCallback(std::shared_ptr<Subscriber<std::shared_ptr<MediaUrlCollection>>> subscriber,
                 std::optional<std::string> key)
      : subscriber_(std::move(subscriber)), key_(std::move(key)) {}

  void onSuccess(std::shared_ptr<MediaUrlCollection> urls) override {
    // Stored before onNext, which moves `urls` away; a subscriber that asks for the same bytes
    // from within onNext already finds the entry.
    if (key_) MediaUploadCache::instance().put(*key_, urls);
    subscriber_->onNext(std::move(urls));
    subscriber_->onCompleted();
  }
  void onFailure(TellovantExceptionPtr error) override {
    // The subscriber has to be told of the failure even when no error came with it, or its stream
    // would never end.
    if (!error) {
      subscriber_->onError(std::make_exception_ptr(NullPointerException(std::string("upload failed without an error"))));
      return;
    }
    subscriber_->onError(error.exceptionPtr());
  }

 private:
  // Keeps the subscriber alive for as long as the uploader holds this callback.
  const std::shared_ptr<Subscriber<std::shared_ptr<MediaUrlCollection>>> subscriber_;
  const std::optional<std::string> key_;
};

// The key, or none (logged) when the digest cannot be computed.
std::optional<std::string> tryContentKey(const MediaContent& content) {
  try {
    return UploadMediaFunc::contentKey(content);
  } catch (...) {
    log().debug("Could not calculate hash for media content, error: %s",
                core::exception::messageOf(std::current_exception()));
    // Having no key only turns the cache off for this content: call skips the lookup and onSuccess
    // skips the store, but the upload goes ahead.
    return std::nullopt;
  }
}

}  // namespace

UploadMediaFunc::UploadMediaFunc(std::shared_ptr<MediaContent> mediaContent, Purpose purpose)
    : mediaContent_(std::move(mediaContent)), purpose_(purpose) {}

UploadMediaFunc::UploadMediaFunc(std::shared_ptr<MediaContent> mediaContent, Purpose purpose,
                                 std::shared_ptr<core::MediaUploader> mediaUploader,
                                 std::shared_ptr<core::repository::CoreSessionRepo> coreSessionRepo)
    : mediaContent_(std::move(mediaContent)), purpose_(purpose), mediaUploader_(std::move(mediaUploader)),
      coreSessionRepo_(std::move(coreSessionRepo)) {}

std::string UploadMediaFunc::contentKey(const MediaContent& content) {
  const std::string key = core::util::Digest::md5Hex(content.contentView());
  // A digest of 32 digits starting "00a3" becomes a key of 30 digits starting "a3". An all-zero
  // digest has no first digit to start from and becomes "0", so the key is never empty.
  const auto firstDigit = key.find_first_not_of('0');
  return firstDigit == std::string::npos ? std::string("0") : key.substr(firstDigit);
}

UploadMediaFunc::Result UploadMediaFunc::call() {
  // Comes before the collaborator checks, so a step without media succeeds even when there is no
  // session or uploader.
  if (!mediaContent_) return Result::just(nullptr);
  // Missing collaborators are thrown from call itself, whereas an oversized file fails inside the
  // returned stream; a caller has to handle both.
  if (!coreSessionRepo_) throw NullPointerException(std::string("coreSessionRepo can not be null"));
  const auto settings = coreSessionRepo_->getMediaUploadSettings();
  if (!settings) throw NullPointerException(std::string("mediaUploadSettings can not be null"));
  if (!mediaUploader_) throw NullPointerException(std::string("mediaUploader can not be null"));

  const auto size = static_cast<int64_t>(mediaContent_->contentView().size());
  const int64_t limit = settings->getUploadFileSizeLimit();
  // The limit itself is allowed: with a limit of 1000, 1000 bytes pass and 1001 fail. The size is
  // made signed above so that both sides have the same type.
  if (limit < size) {
    return Result::error(std::make_exception_ptr(TellovantException(
        ErrorCode::MEDIAUPLOAD_FILE_SIZE_OVER_LIMIT, "The file you want to upload is too large [" +
                                                         std::to_string(size) + "], limit is [" +
                                                         std::to_string(limit) + "]")));
  }

  auto key = tryContentKey(*mediaContent_);
  if (key) {
    if (auto cached = MediaUploadCache::instance().find(*key)) return Result::just(std::move(cached));
  }
  // Captures the collaborators and values rather than `this`, so the stream still works after the
  // step is destroyed. The cache is not consulted again at subscription.
  return Result::create([uploader = mediaUploader_, content = mediaContent_, purpose = purpose_,
                         key = std::move(key)](const std::shared_ptr<Subscriber<std::shared_ptr<MediaUrlCollection>>>& subscriber) {
    uploader->execute(content, purpose, std::make_shared<UploadCallback>(subscriber, key));
  });
}

}  // namespace tellovant::sdk::internal::mediaupload
