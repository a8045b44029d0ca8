/*
 * Sends a block of bytes by the tus resumable upload protocol, on a worker thread, and reports the
 * upload's URL or an error through a block. Each attempt loads the saved state, asks the server
 * how far a known upload got or creates a new one, then sends parts until the offset reaches the
 * length. State is saved after every step the server confirms, so the next attempt continues from
 * there. The steps signal errors by throwing Failure, and run() alone decides whether to try
 * again.
 */
#include "hostkit/tus_upload.h"

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "sdk/internal/functional/reactive/single_thread_executor.h"

namespace tellovant::hostkit {

namespace {

std::string headerLine(std::string_view name, std::string_view value) {
  return std::string(name) + ": " + std::string(value);
}

// Accepts only plain decimal digits that fill the whole text: "12" gives 12, while "12a", " 12",
// "-1" and a number past 64 bits give none.
std::optional<uint64_t> parseOffset(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

// Whether another attempt may cure an answer with this status.
bool isRetryableStatus(long status) {
  // A 404, 409 or 410 can be cured because a new attempt begins by asking for the offset: it picks
  // up the server's position, or creates the upload again when it is gone. Other 4xx answers,
  // except 423 (locked), end the upload.
  return status >= 500 || status == 404 || status == 409 || status == 410 || status == 423;
}

}  // namespace

// Ends an attempt: the error for the failure block and whether a new attempt may cure it.
class TusUpload::Failure {
 public:
  Failure(ErrorCode code, std::string description, bool canRetry)
      : error{std::string(ERROR_DOMAIN), code, std::move(description)}, retryable(canRetry) {}
  Error error;
  bool retryable;
};

// `data` is a view and is not copied, so its bytes must stay valid and unchanged while the upload
// lives; holding `dataOwner` is what keeps them alive.
std::shared_ptr<TusUpload> TusUpload::createFromData(std::string endpoint, std::shared_ptr<TusUploadStore> store,
                                                     std::span<const uint8_t> data,
                                                     std::shared_ptr<const void> dataOwner,
                                                     std::vector<std::string> headers, const Metadata& metadata,
                                                     std::chrono::milliseconds timeout) {
  if (!store) throw std::invalid_argument("an upload needs a store");
  if (!HttpClient::isHttpUrl(endpoint)) {
    throw std::invalid_argument("The upload endpoint must be an http or https URL: " + endpoint);
  }
  // Encoded before the store is touched, so a bad metadata key raises without leaving a stored
  // upload behind.
  auto metadataHeader = encodeMetadata(metadata);
  store->create(data.size());
  return std::make_shared<TusUpload>(std::move(endpoint), std::move(store), data, std::move(dataOwner),
                                     std::move(headers), std::move(metadataHeader), timeout);
}

TusUpload::TusUpload(std::string endpoint, std::shared_ptr<TusUploadStore> store, std::span<const uint8_t> data,
                     std::shared_ptr<const void> dataOwner, std::vector<std::string> headers,
                     std::string metadataHeader, std::chrono::milliseconds timeout)
    : endpoint_(std::move(endpoint)), store_(std::move(store)), data_(data), dataOwner_(std::move(dataOwner)),
      headers_(std::move(headers)), metadataHeader_(std::move(metadataHeader)), timeout_(timeout) {}

// Builds comma-separated pairs of a key and its Base64 value: "name" with the value "a" gives
// "name YQ==". A key with an empty value stands alone, without the space.
std::string TusUpload::encodeMetadata(const Metadata& metadata) {
  std::string header;
  for (const auto& [key, value] : metadata) {
    // A space or comma would be read as a separator, and a line break would end the header line
    // early.
    if (key.empty() || key.find_first_of(" ,\r\n") != std::string::npos) {
      throw std::invalid_argument("A metadata key must be non-empty, without spaces or commas: " + key);
    }
    if (!header.empty()) header += ',';
    header += key;
    if (value.empty()) continue;
    // Base64 turns each started group of 3 bytes into 4 characters: 5 bytes need 4 * (7 / 3) = 8.
    // The NUL that EVP_EncodeBlock adds lands on the string's own terminator.
    std::string encoded(4 * ((value.size() + 2) / 3), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                    reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
    header += ' ';
    header += encoded;
  }
  return header;
}

std::string TusUpload::uploadUrlAt(const std::string& endpoint, const std::string& location) {
  // The Location may be relative, so it is resolved against the endpoint before its scheme is
  // checked.
  auto resolved = HttpClient::resolve(endpoint, location);
  const auto scheme = resolved ? HttpClient::schemeOf(*resolved) : std::nullopt;
  if (!scheme) {
    throw std::invalid_argument("The upload server gave a Location that is not an http or https URL: " + location);
  }
  // The parts would otherwise travel in the clear although the caller asked for TLS.
  if (*scheme == "http" && HttpClient::schemeOf(endpoint) == "https") {
    throw std::invalid_argument("The upload server gave a plain http Location for an upload made over https: " +
                                location);
  }
  return std::move(*resolved);
}

void TusUpload::resume() {
  // The exchange tests and sets in one step, so of several concurrent calls just one starts a
  // worker and the others return at once.
  if (running_.exchange(true)) return;
  sdk::internal::functional::reactive::SingleThreadExecutor worker;
  // The worker keeps running the queued task after the executor is dropped.
  worker.execute([self = shared_from_this()] { self->run(); });
  worker.shutdown();
}

void TusUpload::run() {
  std::optional<std::string> uploadUrl;
  std::optional<Error> error;
  try {
    const HttpClient client(timeout_);
    // `retryCount_` counts the attempts after the first: with 2, failures at 2, 1 and 0 retries
    // left make three attempts in all. A retry starts at once, without a pause.
    for (int32_t retriesLeft = retryCount_;; --retriesLeft) {
      try {
        uploadUrl = attempt(client);
        break;
      } catch (const Failure& failure) {
        if (!failure.retryable || retriesLeft <= 0) {
          error = failure.error;
          break;
        }
      }
    }
  } catch (const std::exception& unexpected) {
    // Failure does not derive from std::exception, so what arrives here is an error the steps did
    // not foresee; it ends the upload whatever retries are left.
    error = Error{std::string(ERROR_DOMAIN), TRANSPORT_FAILED, unexpected.what()};
  }
  // Without a URL, `error` is set on every path that leads here, so it can be dereferenced below.
  if (uploadUrl) {
    if (resultBlock_) resultBlock_(*uploadUrl);
  } else if (failureBlock_) {
    failureBlock_(*error);
  }
  // Cleared after the block has returned, so a resume() called from inside the block does nothing.
  running_ = false;
}

std::string TusUpload::attempt(const HttpClient& client) {
  TusUploadStore::State state;
  try {
    // Loaded afresh for each attempt, so a retry starts from the last state saved and not from
    // what the failed attempt held in memory.
    state = store_->load();
  } catch (const std::exception& broken) {
    throw Failure(STORE_FAILED, broken.what(), false);
  }
  // The stored offset would point into other content if the lengths differed; trying again can not
  // change that.
  if (state.length != data_.size()) {
    throw Failure(STORE_FAILED, "The upload store holds an upload of another length", false);
  }
  // A new upload is created when no URL is stored or the server no longer knows it. Empty data
  // needs no part: offset and length are both 0, so the loop below does not run.
  if (!state.uploadUrl || !synchronise(client, state)) create(client, state);
  while (state.offset < state.length) sendChunk(client, state);
  return *state.uploadUrl;
}

void TusUpload::create(const HttpClient& client, TusUploadStore::State& state) {
  std::vector<std::string> lines{headerLine("Upload-Length", std::to_string(state.length))};
  if (!metadataHeader_.empty()) lines.push_back(headerLine("Upload-Metadata", metadataHeader_));
  const auto response = send(client, "POST", endpoint_, std::move(lines));
  if (response.status != 201) {
    // Here 404 and 410 concern the endpoint itself, which another attempt would not bring back, so
    // they are final, unlike for an upload's own URL.
    throw Failure(STATUS_REFUSED, "The upload server answered the upload's creation with HTTP status " +
                                      std::to_string(response.status),
                  isRetryableStatus(response.status) && response.status != 404 && response.status != 410);
  }
  const auto location = response.header("Location");
  if (!location || location->empty()) {
    throw Failure(PROTOCOL_VIOLATED, "The upload server created the upload without giving its Location", false);
  }
  try {
    state.uploadUrl = uploadUrlAt(endpoint_, *location);
  } catch (const std::invalid_argument& refused) {
    throw Failure(PROTOCOL_VIOLATED, refused.what(), false);
  }
  state.offset = 0;
  // Saved before any part is sent, so a later attempt can find this upload instead of creating a
  // second one.
  saveState(state);
}

bool TusUpload::synchronise(const HttpClient& client, TusUploadStore::State& state) {
  const auto response = send(client, "HEAD", *state.uploadUrl, {});
  // Not an error: false tells attempt() to create the upload anew, and create() replaces the old
  // URL and offset.
  if (response.status == 404 || response.status == 410) return false;
  if (response.status < 200 || response.status > 299) {
    throw Failure(STATUS_REFUSED, "The upload server answered the offset request with HTTP status " +
                                      std::to_string(response.status),
                  isRetryableStatus(response.status));
  }
  const auto offset = parseOffset(response.header("Upload-Offset"));
  const auto length = response.header("Upload-Length");
  // An offset equal to the length is valid and means that all bytes have arrived. The length
  // header may be missing, but one that is present must parse and match.
  if (!offset || *offset > state.length || (length && parseOffset(length) != state.length)) {
    throw Failure(PROTOCOL_VIOLATED, "The upload server reported an offset that does not fit the upload", false);
  }
  // The server's offset replaces the stored one even when it is lower, since the next part must
  // start where the server stands.
  state.offset = *offset;
  saveState(state);
  return true;
}

void TusUpload::sendChunk(const HttpClient& client, TusUploadStore::State& state) {
  const uint64_t size = std::min<uint64_t>(CHUNK_SIZE, state.length - state.offset);
  const auto response = send(client, "PATCH", *state.uploadUrl,
                             {headerLine("Upload-Offset", std::to_string(state.offset)),
                              "Content-Type: application/offset+octet-stream"},
                             data_.subspan(static_cast<size_t>(state.offset), static_cast<size_t>(size)));
  if (response.status < 200 || response.status > 299) {
    throw Failure(STATUS_REFUSED,
                  "The upload server answered a part of the upload with HTTP status " + std::to_string(response.status),
                  isRetryableStatus(response.status));
  }
  const auto offset = parseOffset(response.header("Upload-Offset"));
  // The server may keep just a part of what was sent: 50 bytes from offset 100 allow 101 to 150,
  // and the next part starts at the confirmed value. Requiring progress is what makes the loop in
  // attempt() end.
  if (!offset || *offset <= state.offset || *offset > state.offset + size) {
    throw Failure(PROTOCOL_VIOLATED, "The upload server confirmed an offset that does not fit the part sent", false);
  }
  state.offset = *offset;
  saveState(state);
}

HttpResponse TusUpload::send(const HttpClient& client, const std::string& method, const std::string& url,
                             std::vector<std::string> lines, std::span<const uint8_t> body) {
  lines.push_back(headerLine("Tus-Resumable", TUS_VERSION));
  for (const auto& line : headers_) lines.push_back(line);
  try {
    // Any HTTP status returns normally for the caller to judge; only a transport error becomes a
    // retryable Failure here.
    return client.send(method, url, lines, body);
  } catch (const HttpTransportError& broken) {
    throw Failure(TRANSPORT_FAILED, broken.what(), true);
  }
}

void TusUpload::saveState(const TusUploadStore::State& state) {
  try {
    store_->save(state);
  } catch (const std::exception& broken) {
    // Final, because a later attempt relies on the saved state to know where to continue.
    throw Failure(STORE_FAILED, broken.what(), false);
  }
}

}  // namespace tellovant::hostkit
