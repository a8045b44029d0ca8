/*
 * Keeps one upload's state in a fixed-size text block at the start of a file, and a process-wide
 * set of the paths in use. create claims the path, makes the file and writes the first state
 * through save; load and save share one descriptor, opened on first need if create did not supply
 * it. remove or the destructor gives up the claim, after which removeAbandoned may delete a file
 * left there.
 */
#include "hostkit/tus_upload_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace tellovant::hostkit {

namespace {

constexpr std::string_view kMagicLine = "tus-upload-store 1\n";

[[noreturn]] void failWithErrno(const std::string& what, const std::filesystem::path& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// Writes all of `bytes` at `offset`.
void writeAll(int fd, const char* bytes, size_t size, uint64_t offset, const std::filesystem::path& path) {
  // pwrite may write less than asked, so pointer, count and offset advance together; an
  // interrupted call is repeated from the same place.
  while (size > 0) {
    const ssize_t written = ::pwrite(fd, bytes, size, static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      failWithErrno("cannot write the upload store", path);
    }
    bytes += written;
    size -= static_cast<size_t>(written);
    offset += static_cast<uint64_t>(written);
  }
}

// The paths of the stores this process owns. A path joins before its file is made and leaves after the
// file is gone, and removeAbandoned checks and deletes under the lock, so it never deletes the file of
// a store that is being made at that moment. Never destroyed: uploads may run while the process exits.
struct OwnedStores {
  std::mutex lock;
  std::set<std::filesystem::path> paths;  // guarded by lock
};

OwnedStores& ownedStores() {
  static auto* owned = new OwnedStores();
  return *owned;
}

// Takes the lock itself, so it must not be called with the lock held: the mutex is not recursive.
void disown(const std::filesystem::path& path) {
  auto& owned = ownedStores();
  std::lock_guard guard(owned.lock);
  owned.paths.erase(path.lexically_normal());
}

// Whether the file at `path` begins as every store, of this form or the earlier one, does.
bool beginsAsAStore(const std::filesystem::path& path) {
  // O_NOFOLLOW refuses a symbolic link as the last path element, and O_NONBLOCK keeps open from
  // waiting on a FIFO that has no writer; fstat then lets just regular files be read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  std::string start(kMagicLine.size(), '\0');
  ssize_t got = -1;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    do {
      got = ::pread(fd, start.data(), start.size(), 0);
    } while (got < 0 && errno == EINTR);
  }
  ::close(fd);
  return got == static_cast<ssize_t>(start.size()) && start == kMagicLine;
}

std::optional<uint64_t> parseNumber(std::string_view text) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one number: "12x" stops before the end, "-1" and an empty text do not
  // parse, and a value beyond 64 bits gives an error instead of wrapping.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

TusUploadStore::TusUploadStore(std::filesystem::path path) : path_(std::move(path)) {}

TusUploadStore::~TusUploadStore() {
  if (fd_ >= 0) ::close(fd_);
  if (owned_) disown(path_);
}

int TusUploadStore::descriptor() const {
  if (fd_ < 0) {
    // Opens without O_CREAT, so a load or save after remove fails when the file is gone instead of
    // making a new one.
    const int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) failWithErrno("cannot open the upload store", path_);
    const_cast<TusUploadStore*>(this)->fd_ = fd;
  }
  return fd_;
}

void TusUploadStore::create(uint64_t length) {
  std::error_code ignored;
  std::filesystem::create_directories(path_.parent_path(), ignored);
  if (!owned_) {
    auto& owned = ownedStores();
    std::lock_guard guard(owned.lock);
    // insert reports false when another store holds the path; owned_ then stays false, so the end
    // of this store does not drop the other's claim.
    owned_ = owned.paths.insert(path_.lexically_normal()).second;
  }
  // O_EXCL turns an existing file into an error, and that error is thrown before the try block, so
  // the file already there is not deleted.
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd_ < 0) failWithErrno("cannot create the upload store", path_);
  try {
    save(State{length, 0, std::nullopt});
  } catch (...) {
    remove();
    throw;
  }
}

TusUploadStore::State TusUploadStore::load() const {
  const int fd = descriptor();
  std::string block(STATE_BLOCK_SIZE, '\0');
  ssize_t got;
  do {
    got = ::pread(fd, block.data(), block.size(), 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) failWithErrno("cannot read the upload store", path_);
  block.resize(static_cast<size_t>(got));
  block.resize(block.find('\0') == std::string::npos ? block.size() : block.find('\0'));

  const auto invalid = [this](const char* why) {
    return std::runtime_error("the upload store " + path_.string() + " is damaged: " + why);
  };
  std::string_view text(block);
  if (!text.starts_with(kMagicLine)) throw invalid("unknown format");
  text.remove_prefix(kMagicLine.size());
  State state;
  bool hasLength = false;
  bool hasOffset = false;
  while (!text.empty()) {
    const auto end = text.find('\n');
    if (end == std::string_view::npos) throw invalid("unterminated line");
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    const auto space = line.find(' ');
    const std::string_view key = line.substr(0, space);
    const std::string_view value = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    if (key == "length" || key == "offset") {
      const auto number = parseNumber(value);
      if (!number) throw invalid("bad number");
      (key == "length" ? state.length : state.offset) = *number;
      (key == "length" ? hasLength : hasOffset) = true;
    } else if (key == "url") {
      state.uploadUrl = std::string(value);
    } else {
      throw invalid("unknown entry");
    }
  }
  if (!hasLength || !hasOffset || state.offset > state.length) throw invalid("inconsistent state");
  struct stat info {};
  if (::fstat(fd, &info) != 0) failWithErrno("cannot read the upload store", path_);
  const auto size = static_cast<uint64_t>(info.st_size);
  // With length 10, sizes 4096 and 4106 are accepted: the block alone, or the block followed by
  // the upload's bytes. A file cut short inside its padding parses well and is caught here.
  if (size != STATE_BLOCK_SIZE && size != STATE_BLOCK_SIZE + state.length) throw invalid("wrong size");
  return state;
}

void TusUploadStore::save(const State& state) {
  std::string block(kMagicLine);
  block += "length " + std::to_string(state.length) + "\n";
  block += "offset " + std::to_string(state.offset) + "\n";
  if (state.uploadUrl) {
    // A line feed would end the url line early, and load cuts the text at the first zero byte. The
    // explicit size 3 keeps the \0 in the searched set.
    if (state.uploadUrl->find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
      throw std::invalid_argument("an upload URL can not hold line breaks");
    }
    block += "url " + *state.uploadUrl + "\n";
  }
  if (block.size() > STATE_BLOCK_SIZE) throw std::invalid_argument("the upload URL is too long to store");
  // The padding overwrites whatever a longer earlier state left, and bytes after the block stay
  // untouched. Both URL checks come before the write, so a refused URL leaves the saved state as
  // it was.
  block.resize(STATE_BLOCK_SIZE, '\0');
  writeAll(descriptor(), block.data(), block.size(), 0, path_);
}

void TusUploadStore::remove() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  // A file that is already gone counts as removed. Other failures throw before disown, so the path
  // stays owned.
  if (::unlink(path_.c_str()) != 0 && errno != ENOENT) failWithErrno("cannot remove the upload store", path_);
  if (owned_) {
    disown(path_);
    owned_ = false;
  }
}

bool TusUploadStore::removeAbandoned(const std::filesystem::path& path) {
  auto& owned = ownedStores();
  std::lock_guard guard(owned.lock);
  return !owned.paths.contains(path.lexically_normal()) && beginsAsAStore(path) && ::unlink(path.c_str()) == 0;
}

}  // namespace tellovant::hostkit
