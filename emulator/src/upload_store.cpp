/*
 * Keeps each upload's bytes in a file of a private temporary folder and its state in a map under a
 * mutex. An upload is made by create, filled through one Append at a time, finished in endAppend
 * once all its bytes are there, and served by media after checkReadiness has answered ready.
 * Appends do their file work with the lock released, while the appending flag keeps the upload in
 * place. info.offset follows each write; committedOffset moves when an append ends and is what a
 * failure falls back to. Unfinished uploads reserve their full length in bytes_.
 */
#include "emulator/src/upload_store.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <random>
#include <system_error>
#include <tuple>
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
    // "=" may stand only in the last place, or in the one before it when the last is "=" too:
    // "QQ==" passes, "Q=Q=" does not.
    const bool padding = c == '=' && i >= text.size() - 2 && (i == text.size() - 1 || text[i + 1] == '=');
    if (!padding && !std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/') return std::nullopt;
  }
  std::string bytes(text.size() / 4 * 3, '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (length < 0) return std::nullopt;
  // The decoder counts the bytes the padding stands for.
  const size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
  // "QQ==" decodes to 3 bytes, of which 2 stand for padding, so 1 is kept.
  bytes.resize(static_cast<size_t>(length) - padding);
  return bytes;
}

// Two 64-bit draws give 16 hex digits each, so an id has 32. The generator is shared by all
// callers, hence the lock.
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
  // Looks at no more than the first 8 bytes, which is what endAppend reads. Whatever is not
  // recognized, even an empty upload, falls through to "jpg", so the key is one of the three
  // formats that the media route takes.
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return {"gif", "image/gif"};
  if (bytes.size() >= 8 && bytes.substr(4, 4) == "ftyp") return {"mp4", "video/mp4"};
  if (bytes.starts_with("\x89PNG")) return {"jpg", "image/png"};
  if (bytes.starts_with("\xff\xd8\xff")) return {"jpg", "image/jpeg"};
  return {"jpg", "application/octet-stream"};
}

// A new folder of the current user's alone under the system's temporary folder.
std::filesystem::path makeMediaFolder() {
  // mkdtemp replaces the X's in place, so it needs a writable string, which then holds the
  // folder's real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "tellovant-emulator-media-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    // Saved first, because building the message below may change errno.
    const int error = errno;
    throw std::system_error(error, std::generic_category(), "cannot make the emulator's media folder " + pattern);
  }
  return pattern;
}

// What went wrong with `path`: `error` is an errno.
std::string fileError(const char* what, const std::filesystem::path& path, int error) {
  return std::string(what) + " " + path.string() + ": " + std::generic_category().message(error);
}

// The most bytes of its start that an upload's media are judged by.
constexpr uint64_t kFormatBytes = 8;

}  // namespace

UploadStore::UploadStore(EmulatorState& state, Limits limits)
    : state_(state), limits_(limits), folder_(makeMediaFolder()) {}

UploadStore::~UploadStore() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

// The source is left without store or file, so that its destructor does nothing and the append is
// ended once, by the new owner.
UploadStore::Append::Append(Append&& other) noexcept
    : store_(std::exchange(other.store_, nullptr)),
      id_(std::move(other.id_)),
      file_(std::exchange(other.file_, -1)),
      failure_(std::move(other.failure_)) {}

UploadStore::Append::~Append() {
  if (store_ == nullptr) return;
  try {
    // An Append dropped without end() still commits what it wrote and lets the next append in.
    store_->endAppend(id_, file_, failure_);
  } catch (const UploadError&) {
    // Nobody is left to tell: the upload went back to where the append began.
  }
}

uint64_t UploadStore::Append::end() {
  // Cleared before the call, so that the destructor does not end the append again even when
  // endAppend throws. Nothing that uses the store may be called on this Append afterwards.
  UploadStore* store = std::exchange(store_, nullptr);
  return store->endAppend(id_, std::exchange(file_, -1), failure_);
}

bool UploadStore::Append::write(const char* data, size_t size) {
  // After a failed write the append is lost as a whole: endAppend will go back to its start, so
  // further bytes are pointless.
  if (failure_) return false;
  uint64_t offset = 0;
  {
    std::lock_guard lock(store_->mutex_);
    const auto& info = store_->uploads_.at(id_).info;
    // The offset never passes the length, so the subtraction cannot wrap. With length 100 and
    // offset 90, 10 bytes fit; 11 are refused whole, with none written.
    if (size > info.length - info.offset) return false;
    offset = info.offset;
  }
  if (size == 0) return true;
  // Only this append moves the offset, so the bytes go to the file without the lock.
  if (const int error = writeAt(file_, std::string_view(data, size), offset)) {
    failure_ = fileError("cannot write", store_->fileOf(id_), error);
    return false;
  }
  std::lock_guard lock(store_->mutex_);
  // Moved only once the bytes are in the file, so the offset does not count bytes that were not
  // written.
  store_->uploads_.at(id_).info.offset += size;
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
  // Each round takes one comma-separated entry, a key and an optional base64 value. A key alone
  // gets an empty value. A trailing comma is accepted because nothing follows it, but "a,,b" is
  // refused for its empty middle entry.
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
  // The sign is tested before the cast, which would turn a negative limit into a huge one.
  if (app->uploadFileSizeLimit < 0 || length > static_cast<uint64_t>(app->uploadFileSizeLimit)) {
    throw UploadError(413, "The upload is larger than the app's limit of " + std::to_string(app->uploadFileSizeLimit) +
                               " bytes");
  }
  const auto owner = metadata.find("owner");
  if (owner == metadata.end() || !state_.hasSignedIn(app->appId, owner->second)) {
    throw UploadError(403, "The upload's owner is not a user of the app who signed in");
  }
  const Time at = state_.currentTime();
  std::string id = newUploadId();
  Upload upload;
  upload.info.length = length;
  upload.info.metadata = std::move(metadata);
  upload.touchedAt = at;
  // Its file is made before anyone can see the upload.
  auto failure = makeFile(id);
  std::lock_guard lock(mutex_);
  // No append is needed to finish an empty upload, so it is finished here, without taking any
  // budget. A failure to make its file is not thrown but kept in the upload, and checkReadiness
  // reports it.
  if (length == 0) {
    // Finished as made.
    finishedLocked(id, uploads_.emplace(id, std::move(upload)).first->second, {}, std::move(failure));
    return id;
  }
  if (failure) throw UploadError(507, "The upload's file could not be made: " + *failure);
  if (!makeRoomLocked(length, at)) {
    ::unlink(fileOf(id).c_str());
    throw UploadError(507, "The uploads in progress fill the emulator's upload budget");
  }
  uploads_.emplace(id, std::move(upload));
  unfinished_.insert(id);
  // The whole length is reserved up front, so appends need no budget check. finishedLocked or
  // forgetLocked gives it back.
  bytes_ += length;
  return id;
}

// Settles an append in one of three ways: a failed one is rolled back, one that completes the
// upload finishes it, and any other commits its bytes. It closes the file in each case and throws
// only after the upload's state is consistent, so the client can append again.
uint64_t UploadStore::endAppend(const std::string& id, int file, const std::optional<std::string>& failure) {
  const Time at = state_.currentTime();
  std::unique_lock lock(mutex_);
  // The file is named by the store's own id of the upload, not by the text a request named it with.
  auto& [storedId, upload] = *uploads_.find(id);
  // Still appending: no other request changes or forgets the upload while the lock is let go.
  std::optional<std::string> lost = failure;
  if (lost) {
    // If the append began at 100 and wrote 50 bytes before failing, the offset goes from 150 back
    // to 100, and the file is cut to match.
    upload.info.offset = upload.committedOffset;
    lock.unlock();
    // The append's bytes go; those before it stay.
    if (::ftruncate(file, static_cast<off_t>(upload.committedOffset)) != 0) {
      const int error = errno;
      lost = *lost + "; " + fileError("cannot cut", fileOf(storedId), error);
    }
    lock.lock();
  } else if (upload.finished() && unfinished_.count(storedId)) {
    // An upload comes here until it is finished: finishedLocked takes its id out of unfinished_,
    // so a later empty append does not finish it again.
    lock.unlock();
    std::string first(std::min(upload.info.length, kFormatBytes), '\0');
    const int error = readAt(file, first.data(), first.size(), 0);
    lock.lock();
    if (error == 0) {
      finishedLocked(storedId, upload, first, std::nullopt);
    } else {
      lost = fileError("cannot read", fileOf(storedId), error);
      // Back to the append's start: the client can send the last part again, and it is written
      // over the same place in the file.
      upload.info.offset = upload.committedOffset;
    }
  }
  ::close(file);
  // From here the upload may expire or take another append, so its offsets must be settled before
  // the lock goes.
  upload.appending = false;
  upload.committedOffset = upload.info.offset;
  upload.touchedAt = at;
  if (lost) throw UploadError(507, "The upload's bytes could not be stored: " + *lost);
  return upload.info.offset;
}

void UploadStore::finishedLocked(const std::string& id, Upload& upload, std::string_view firstBytes,
                                 std::optional<std::string> failure) {
  // Leaves either lostBecause or stored set, the two outcomes checkReadiness tells apart.
  if (failure) {
    upload.lostBecause = std::move(*failure);
  } else {
    upload.stored = true;
    std::tie(upload.format, upload.contentType) = formatOf(firstBytes);
  }
  // An upload made with length 0 was never in unfinished_ and reserved nothing, so nothing is
  // given back for it.
  if (unfinished_.erase(id) > 0) bytes_ -= upload.info.length;
}

std::optional<std::string> UploadStore::makeFile(const std::string& id) const {
  const auto path = fileOf(id);
  // O_EXCL makes a file that already exists an error instead of letting two uploads share it.
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (file < 0) {
    const int error = errno;
    return fileError("cannot create", path, error);
  }
  ::close(file);
  return std::nullopt;
}

std::optional<std::string> UploadStore::readFile(const std::string& id, uint64_t length) const {
  const int file = ::open(fileOf(id).c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return std::nullopt;
  std::string bytes(length, '\0');
  const int error = readAt(file, bytes.data(), bytes.size(), 0);
  ::close(file);
  if (error != 0) return std::nullopt;
  return bytes;
}

bool UploadStore::expiredLocked(const Upload& upload, Time at) const {
  // Finished uploads do not expire, nor do those being appended to. The limit itself counts as
  // expired: touched at 100 with a lifetime of 50, an upload is gone at 150.
  return !upload.finished() && !upload.appending && upload.touchedAt + limits_.unfinishedLifetime <= at;
}

void UploadStore::forgetLocked(std::map<std::string, Upload>::iterator upload) {
  // The map entry is erased last, since its key names both the reservation and the file.
  if (unfinished_.erase(upload->first) > 0) bytes_ -= upload->second.info.length;
  ::unlink(fileOf(upload->first).c_str());
  uploads_.erase(upload);
}

bool UploadStore::makeRoomLocked(uint64_t length, Time at) {
  // Must come first: a length above the limit would make the subtraction in `fits` wrap around.
  if (length > limits_.bytes || limits_.uploads == 0) return false;
  // With a limit of 100 bytes and 60 reserved, 40 more fit and 41 do not.
  const auto fits = [&] { return unfinished_.size() < limits_.uploads && bytes_ <= limits_.bytes - length; };
  if (fits()) return true;
  for (auto next = unfinished_.begin(); next != unfinished_.end();) {
    // Steps on before the upload may be forgotten, because forgetLocked erases its id from
    // unfinished_ and would invalidate the iterator.
    const auto upload = uploads_.find(*next++);
    if (expiredLocked(upload->second, at)) forgetLocked(upload);
  }
  return fits();
}

UploadStore::Upload& UploadStore::liveUploadLocked(const std::string& id, Time at) {
  auto found = uploads_.find(id);
  // Expired uploads are dropped when they are next asked for, so to the caller they look like
  // unknown ones.
  if (found != uploads_.end() && expiredLocked(found->second, at)) {
    forgetLocked(found);
    found = uploads_.end();
  }
  if (found == uploads_.end()) throw UploadError(404, "No upload " + id);
  return found->second;
}

std::pair<uint64_t, uint64_t> UploadStore::offsetOf(const std::string& id) {
  const Time at = state_.currentTime();
  std::lock_guard lock(mutex_);
  const Upload& upload = liveUploadLocked(id, at);
  // The committed offset, so a running append does not show until it ends.
  return {upload.committedOffset, upload.info.length};
}

UploadStore::Append UploadStore::beginAppend(const std::string& id, uint64_t offset) {
  const Time at = state_.currentTime();
  std::unique_lock lock(mutex_);
  Upload& upload = liveUploadLocked(id, at);
  if (upload.appending) throw UploadError(423, "Another append to the upload is running");
  // With no append running, info.offset equals the committed offset, the one offsetOf reports.
  if (offset != upload.info.offset) {
    throw UploadError(409, "Upload-Offset " + std::to_string(offset) + " is not the upload's offset " +
                               std::to_string(upload.info.offset));
  }
  // Set under the same lock as the check above, so of two simultaneous requests only one gets the
  // upload.
  upload.appending = true;
  // Its file is opened without the lock; the upload is not forgotten while it appends.
  const std::string storedId = uploads_.find(id)->first;
  lock.unlock();
  const int file = ::open(fileOf(storedId).c_str(), O_RDWR | O_CLOEXEC);
  // Saved before taking the lock again, which may change errno.
  const int error = errno;
  lock.lock();
  if (file < 0) {
    upload.appending = false;
    throw UploadError(507, "The upload's bytes could not be stored: " + fileError("cannot open", fileOf(storedId), error));
  }
  ++upload.info.appends;
  // The Append now owns the file, and endAppend closes it.
  return Append(this, storedId, file);
}

UploadStore::Readiness UploadStore::checkReadiness(const std::string& id) {
  const Time at = state_.currentTime();
  std::lock_guard lock(mutex_);
  Upload& upload = liveUploadLocked(id, at);
  if (!upload.lostBecause.empty()) throw UploadError(507, "The upload's bytes could not be kept: " + upload.lostBecause);
  if (!upload.stored || upload.appending) return {};
  // Counts only checks made after the bytes are stored. With notReadyAnswers_ at 2, the first two
  // see counts 0 and 1 and are put off, and the third sees 2 and gets the URL.
  if (upload.info.readinessChecks++ < notReadyAnswers_) return {};
  upload.ready = true;
  return {true, {{upload.format, baseUrl_ + "/media/" + id + "." + upload.format}}};
}

std::optional<UploadStore::Media> UploadStore::media(const std::string& id, const std::string& format) const {
  std::unique_lock lock(mutex_);
  const auto found = uploads_.find(id);
  // Finished is not enough: ready is set by checkReadiness, so media cannot be fetched before a
  // check has answered with their URL.
  if (found == uploads_.end() || !found->second.ready || format != found->second.format) return std::nullopt;
  // The file name comes from the store's own id; files change only in clear(), which runs alone.
  const std::string storedId = found->first;
  std::string contentType = found->second.contentType;
  lock.unlock();
  auto file = FileContent::open(fileOf(storedId));
  if (!file) return std::nullopt;
  return Media{std::move(contentType), std::move(file)};
}

void UploadStore::setNotReadyAnswers(int count) {
  std::lock_guard lock(mutex_);
  notReadyAnswers_ = count;
}

std::optional<UploadStore::UploadInfo> UploadStore::find(const std::string& id) const {
  std::unique_lock lock(mutex_);
  const auto found = uploads_.find(id);
  if (found == uploads_.end()) return std::nullopt;
  UploadInfo info = found->second.info;
  const std::string storedId = found->first;
  lock.unlock();
  // Read without the lock, up to the offset copied above. A file that cannot be read gives empty
  // bytes, not an error.
  info.bytes = readFile(storedId, info.offset).value_or("");
  return info;
}

size_t UploadStore::size() const {
  std::lock_guard lock(mutex_);
  return uploads_.size();
}

// Must not run during an append: endAppend looks its upload up without checking that it is still
// there. The folder, the base URL and the count of not-ready answers stay.
void UploadStore::clear() {
  std::lock_guard lock(mutex_);
  for (const auto& [id, upload] : uploads_) ::unlink(fileOf(id).c_str());
  uploads_.clear();
  unfinished_.clear();
  bytes_ = 0;
}

}  // namespace tellovant::emulator
