#include "emulator/src/upload_store.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>
#include <random>
#include <utility>

namespace tellovant::emulator {

namespace {

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The bytes of a padded base64 text; none when it is not one.
std::optional<std::string> decodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool padding = c == '=' && i >= text.size() - 2 && (i == text.size() - 1 || text[i + 1] == '=');
    if (!padding && !std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/') return std::nullopt;
  }
  std::string bytes(text.size() / 4 * 3, '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (length < 0) return std::nullopt;
  // The decoder counts the bytes the padding stands for.
  const size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
  bytes.resize(static_cast<size_t>(length) - padding);
  return bytes;
}

std::string newUploadId() {
  static std::mutex lock;
  static std::mt19937_64 random{std::random_device{}()};
  std::lock_guard guard(lock);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string id;
  for (int part = 0; part < 2; ++part) {
    uint64_t bits = random();
    for (int i = 0; i < 16; ++i, bits >>= 4) id += kDigits[bits & 0xf];
  }
  return id;
}

// The format key the readiness answer gives the media under, and the type it is served with, judged
// by the first bytes.
std::pair<std::string, std::string> formatOf(std::string_view bytes) {
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return {"gif", "image/gif"};
  if (bytes.size() >= 8 && bytes.substr(4, 4) == "ftyp") return {"mp4", "video/mp4"};
  if (bytes.starts_with("\x89PNG")) return {"jpg", "image/png"};
  if (bytes.starts_with("\xff\xd8\xff")) return {"jpg", "image/jpeg"};
  return {"jpg", "application/octet-stream"};
}

}  // namespace

UploadStore::Append::Append(Append&& other) noexcept : store_(other.store_), id_(std::move(other.id_)) {
  other.store_ = nullptr;
}

UploadStore::Append::~Append() {
  if (store_ == nullptr) return;
  const Time at = store_->state_.currentTime();
  {
    std::lock_guard lock(store_->mutex_);
    Upload& upload = store_->uploads_.at(id_);
    upload.appending = false;
    upload.touchedAt = at;
  }
  store_->appendEnded_.notify_all();
}

bool UploadStore::Append::write(const char* data, size_t size) {
  std::lock_guard lock(store_->mutex_);
  auto& info = store_->uploads_.at(id_).info;
  if (size > info.length - info.offset) return false;
  // One allocation of the final size rather than a chain of doublings.
  if (info.bytes.capacity() < info.length) info.bytes.reserve(info.length);
  info.bytes.append(data, size);
  info.offset += size;
  return true;
}

uint64_t UploadStore::Append::offset() const {
  std::lock_guard lock(store_->mutex_);
  return store_->uploads_.at(id_).info.offset;
}

uint64_t UploadStore::Append::remaining() const {
  std::lock_guard lock(store_->mutex_);
  const auto& info = store_->uploads_.at(id_).info;
  return info.length - info.offset;
}

void UploadStore::setBaseUrl(std::string baseUrl) {
  std::lock_guard lock(mutex_);
  baseUrl_ = std::move(baseUrl);
}

UploadStore::Metadata UploadStore::parseMetadata(std::string_view header) {
  Metadata metadata;
  while (!trim(header).empty()) {
    const auto comma = header.find(',');
    const std::string_view entry = trim(header.substr(0, comma));
    header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
    const auto space = entry.find(' ');
    const std::string key(entry.substr(0, space));
    std::string value;
    if (space != std::string_view::npos) {
      auto decoded = decodeBase64(trim(entry.substr(space + 1)));
      if (!decoded) throw UploadError(400, "Upload-Metadata holds a value that is not base64: " + key);
      value = std::move(*decoded);
    }
    if (key.empty() || !metadata.emplace(key, std::move(value)).second) {
      throw UploadError(400, "Upload-Metadata holds an empty or repeated key");
    }
  }
  return metadata;
}

std::string UploadStore::create(uint64_t length, Metadata metadata) {
  const auto app = metadata.count("app") ? state_.findApp(metadata.at("app")) : std::nullopt;
  if (!app) throw UploadError(400, "Upload-Metadata names no app this server knows");
  if (app->uploadFileSizeLimit < 0 || length > static_cast<uint64_t>(app->uploadFileSizeLimit)) {
    throw UploadError(413, "The upload is larger than the app's limit of " + std::to_string(app->uploadFileSizeLimit) +
                               " bytes");
  }
  const auto owner = metadata.find("owner");
  if (owner == metadata.end() || !state_.hasOpenSession(app->appId, owner->second)) {
    throw UploadError(403, "The upload's owner has no open session of the app");
  }
  const Time at = state_.currentTime();
  std::lock_guard lock(mutex_);
  if (!makeRoomLocked(length, at)) throw UploadError(507, "The uploads in progress fill the emulator's upload budget");
  std::string id = newUploadId();
  Upload upload;
  upload.info.length = length;
  upload.info.metadata = std::move(metadata);
  upload.touchedAt = at;
  uploads_.emplace(id, std::move(upload));
  bytes_ += length;
  return id;
}

bool UploadStore::expiredLocked(const Upload& upload, Time at) const {
  return !upload.finished() && !upload.appending && upload.touchedAt + limits_.unfinishedLifetime <= at;
}

void UploadStore::forgetLocked(std::map<std::string, Upload>::iterator upload) {
  bytes_ -= upload->second.info.length;
  uploads_.erase(upload);
}

bool UploadStore::makeRoomLocked(uint64_t length, Time at) {
  if (length > limits_.bytes || limits_.uploads == 0) return false;
  const auto fits = [&] { return uploads_.size() < limits_.uploads && bytes_ <= limits_.bytes - length; };
  if (fits()) return true;
  std::vector<std::map<std::string, Upload>::iterator> finished;
  for (auto it = uploads_.begin(); it != uploads_.end();) {
    const auto next = std::next(it);
    if (expiredLocked(it->second, at)) {
      forgetLocked(it);
    } else if (it->second.finished() && !it->second.appending) {
      finished.push_back(it);
    }
    it = next;
  }
  std::sort(finished.begin(), finished.end(),
            [](const auto& a, const auto& b) { return a->second.touchedAt < b->second.touchedAt; });
  for (auto oldest = finished.begin(); !fits() && oldest != finished.end(); ++oldest) forgetLocked(*oldest);
  return fits();
}

UploadStore::Upload& UploadStore::liveUploadLocked(const std::string& id, Time at) {
  auto found = uploads_.find(id);
  if (found != uploads_.end() && expiredLocked(found->second, at)) {
    forgetLocked(found);
    found = uploads_.end();
  }
  if (found == uploads_.end()) throw UploadError(404, "No upload " + id);
  return found->second;
}

UploadStore::Upload& UploadStore::idleUploadLocked(std::unique_lock<std::mutex>& lock, const std::string& id) {
  // The upload can be forgotten while the append runs: look it up again after the wait.
  const bool idle = appendEnded_.wait_for(lock, kLockWait, [&] {
    const auto found = uploads_.find(id);
    return found == uploads_.end() || !found->second.appending;
  });
  if (!idle) throw UploadError(423, "The upload is being written");
  return liveUploadLocked(id, state_.currentTime());
}

std::pair<uint64_t, uint64_t> UploadStore::offsetOf(const std::string& id) {
  std::unique_lock lock(mutex_);
  const Upload& upload = idleUploadLocked(lock, id);
  return {upload.info.offset, upload.info.length};
}

UploadStore::Append UploadStore::beginAppend(const std::string& id, uint64_t offset) {
  std::unique_lock lock(mutex_);
  Upload& upload = idleUploadLocked(lock, id);
  if (offset != upload.info.offset) {
    throw UploadError(409, "Upload-Offset " + std::to_string(offset) + " is not the upload's offset " +
                               std::to_string(upload.info.offset));
  }
  upload.appending = true;
  return Append(this, id);
}

UploadStore::Readiness UploadStore::checkReadiness(const std::string& id) {
  const Time at = state_.currentTime();
  std::lock_guard lock(mutex_);
  Upload& upload = liveUploadLocked(id, at);
  if (upload.info.offset < upload.info.length || upload.appending) return {};
  if (upload.info.readinessChecks++ < notReadyAnswers_) return {};
  upload.ready = true;
  const auto format = formatOf(upload.info.bytes).first;
  return {true, {{format, baseUrl_ + "/media/" + id + "." + format}}};
}

std::optional<UploadStore::Media> UploadStore::media(const std::string& id, const std::string& format) const {
  std::lock_guard lock(mutex_);
  auto found = uploads_.find(id);
  if (found == uploads_.end() || !found->second.ready) return std::nullopt;
  const auto [servedFormat, contentType] = formatOf(found->second.info.bytes);
  if (format != servedFormat) return std::nullopt;
  return Media{contentType, found->second.info.bytes};
}

void UploadStore::setNotReadyAnswers(int count) {
  std::lock_guard lock(mutex_);
  notReadyAnswers_ = count;
}

std::optional<UploadStore::UploadInfo> UploadStore::find(const std::string& id) const {
  std::lock_guard lock(mutex_);
  auto found = uploads_.find(id);
  if (found == uploads_.end()) return std::nullopt;
  return found->second.info;
}

size_t UploadStore::size() const {
  std::lock_guard lock(mutex_);
  return uploads_.size();
}

void UploadStore::clear() {
  std::lock_guard lock(mutex_);
  uploads_.clear();
  bytes_ = 0;
}

}  // namespace tellovant::emulator
