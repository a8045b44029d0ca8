// A resumable upload over the tus 1.0.0 protocol, the platform facility media uploads go through. The
// upload's state lives in a TusUploadStore; the bytes stay the caller's. The upload is created with a
// POST to the creation endpoint (its length and metadata), then sent in PATCH requests of at most
// CHUNK_SIZE bytes sent straight from the caller's bytes, each carrying the offset it continues from.
// The server may place the upload elsewhere (its Location), but not on plain http when the endpoint is
// https. After a failure that a new attempt can cure (the connection broke or timed out, a 5xx, 409,
// 423, 404 or 410 answer) the upload asks the server with HEAD how many bytes it holds and goes on from
// there, up to the retry count; an upload the server no longer knows is created anew. Other answers
// end it at once.
//
// resume runs the transfer on a thread of its own and returns at once; exactly one of the two blocks is
// then called, on that thread. Set the retry count and the blocks before resume; after that the upload
// is used by its thread only.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hostkit/error.h"
#include "hostkit/http_client.h"
#include "hostkit/tus_upload_store.h"

namespace tellovant::hostkit {

class TusUpload : public std::enable_shared_from_this<TusUpload> {
 public:
  static constexpr std::string_view TUS_VERSION = "1.0.0";
  static constexpr uint64_t CHUNK_SIZE = 1024 * 1024;
  // The domain of the errors the failure block receives, and their codes.
  static constexpr std::string_view ERROR_DOMAIN = "TusUpload";
  enum ErrorCode : int64_t {
    TRANSPORT_FAILED = 1,    // no answer; the description is the transport's
    STATUS_REFUSED = 2,      // an answer with a status the step does not accept
    PROTOCOL_VIOLATED = 3,   // an answer that breaks the protocol (no Location, a wrong offset...)
    STORE_FAILED = 4,        // the upload store could not be read or written
  };

  using Metadata = std::vector<std::pair<std::string, std::string>>;
  using ResultBlock = std::function<void(const std::string& uploadUrl)>;
  using FailureBlock = std::function<void(const Error& error)>;

  // An upload of `data` to the creation URL `endpoint`, with extra request header lines and metadata
  // entries (keys without spaces or commas; values of any bytes). `data` is read in place: it must stay
  // valid and unchanged while `dataOwner` lives, which the upload keeps until it is destroyed. The
  // upload's state is created in `store`, which must not exist yet. Throws std::invalid_argument for
  // an endpoint that is not http or https or for a bad metadata key, and what TusUploadStore::create
  // throws.
  static std::shared_ptr<TusUpload> createFromData(std::string endpoint, std::shared_ptr<TusUploadStore> store,
                                                   std::span<const uint8_t> data,
                                                   std::shared_ptr<const void> dataOwner,
                                                   std::vector<std::string> headers, const Metadata& metadata,
                                                   std::chrono::milliseconds timeout = HttpClient::DEFAULT_TIMEOUT);

  // How many times a curable failure starts a new attempt (0 at first).
  void setRetryCount(int32_t retryCount) { retryCount_ = retryCount; }
  // Receives the URL of the uploaded resource.
  void setResultBlock(ResultBlock block) { resultBlock_ = std::move(block); }
  void setFailureBlock(FailureBlock block) { failureBlock_ = std::move(block); }

  // Starts the transfer, or takes it up from the state in the store, on a thread of its own. Does
  // nothing while a transfer runs.
  void resume();

  // The Upload-Metadata header value: "key base64(value)" entries joined by ",".
  static std::string encodeMetadata(const Metadata& metadata);
  // The URL of the upload that the creation endpoint `endpoint` answered with the Location `location`
  // (absolute or relative). Throws std::invalid_argument, saying why, when that is not an http or https
  // URL, or is plain http while `endpoint` is https.
  static std::string uploadUrlAt(const std::string& endpoint, const std::string& location);

  // Use createFromData.
  TusUpload(std::string endpoint, std::shared_ptr<TusUploadStore> store, std::span<const uint8_t> data,
            std::shared_ptr<const void> dataOwner, std::vector<std::string> headers, std::string metadataHeader,
            std::chrono::milliseconds timeout);

 private:
  class Failure;

  // The whole transfer with its retries, then one block.
  void run();
  // One attempt; throws Failure.
  std::string attempt(const HttpClient& client);
  void create(const HttpClient& client, TusUploadStore::State& state);
  // Asks the server for its offset; false when it no longer knows the upload.
  bool synchronise(const HttpClient& client, TusUploadStore::State& state);
  void sendChunk(const HttpClient& client, TusUploadStore::State& state);
  HttpResponse send(const HttpClient& client, const std::string& method, const std::string& url,
                    std::vector<std::string> lines, std::span<const uint8_t> body = {});
  void saveState(const TusUploadStore::State& state);

  const std::string endpoint_;
  const std::shared_ptr<TusUploadStore> store_;
  const std::span<const uint8_t> data_;
  const std::shared_ptr<const void> dataOwner_;
  const std::vector<std::string> headers_;
  const std::string metadataHeader_;
  const std::chrono::milliseconds timeout_;
  int32_t retryCount_ = 0;
  ResultBlock resultBlock_;
  FailureBlock failureBlock_;
  std::atomic<bool> running_{false};
};

}  // namespace tellovant::hostkit
