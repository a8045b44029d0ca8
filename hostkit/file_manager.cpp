/*
 * Wraps the POSIX file calls so that most failures surface as std::system_error built by fail.
 * Writing goes through a temporary file beside the target, whose name pattern temporaryPrefix
 * defines for both writeAtomically and removeStaleTemporaries. Descriptor closes files on every
 * way out, exceptions included. The two date functions do not raise on a failed lookup but return
 * 0 or none.
 */
#include "hostkit/file_manager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace tellovant::hostkit {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view TEMPORARY_MARK = ".tmp-";

[[noreturn]] void fail(int error, const std::string& operation, const fs::path& path) {
  throw std::system_error(error, std::generic_category(), operation + " " + path.string());
}

// Closes the descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the error of close, which can be the first sign of a failed write.
  int close() {
    const int result = ::close(fd_);
    // Forgetting the number keeps the destructor from closing it again, when another thread may
    // already have been given the same number for its own file.
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

void writeAll(int fd, std::string_view bytes, const fs::path& path) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail(errno, "write", path);
    }
    // write may take only part of the bytes: if it takes 4 of 10, the loop goes on with the
    // remaining 6.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

// "<folder>/.<name>.tmp-": temporary files of `path` begin with it.
std::string temporaryPrefix(const fs::path& path) {
  // For "/a/b.txt" the result is "/a/.b.txt.tmp-".
  std::string name = ".";
  name.append(path.filename().string()).append(TEMPORARY_MARK);
  return (path.parent_path() / name).string();
}

double seconds(const struct statx_timestamp& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

}  // namespace

void FileManager::writeAtomically(const fs::path& path, std::string_view bytes, mode_t mode) {
  std::string name = temporaryPrefix(path) + "XXXXXX";
  // mkostemp replaces the six X characters in place, so it needs a writable, null-terminated
  // buffer; the chosen name is read back from it below.
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  Descriptor file(::mkostemp(buffer.data(), O_CLOEXEC));
  if (file.get() < 0) fail(errno, "create a temporary file for", path);
  const fs::path temporary(buffer.data());
  try {
    // mkostemp creates the file with mode 0600. fchmod then sets the exact mode, which the umask
    // does not reduce, before any byte is written.
    if (::fchmod(file.get(), mode) != 0) fail(errno, "set the mode of", temporary);
    writeAll(file.get(), bytes, temporary);
    // The content must reach the disk before the rename; otherwise a crash could leave the final
    // name on an incomplete file.
    if (::fsync(file.get()) != 0) fail(errno, "sync", temporary);
    if (file.close() != 0) fail(errno, "close", temporary);
    if (::rename(temporary.c_str(), path.c_str()) != 0) fail(errno, "replace", path);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  // The rename itself is durable once the folder is synced.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() < 0 || ::fsync(directory.get()) != 0) fail(errno, "sync the folder of", path);
}

void FileManager::removeStaleTemporaries(const fs::path& path) {
  const std::string prefix = temporaryPrefix(path);
  std::error_code error;
  for (fs::directory_iterator entry(path.parent_path(), error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string candidate = entry->path().string();
    // The six extra characters are the part mkostemp fills in. Checking the exact length as well
    // as the prefix spares files whose names merely begin the same way.
    if (candidate.size() == prefix.size() + 6 && candidate.compare(0, prefix.size(), prefix) == 0) {
      ::unlink(candidate.c_str());
    }
  }
}

std::optional<std::string> FileManager::readIfExists(const fs::path& path) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the regular-file
  // check below then refuses it.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) {
    // Only ENOENT means absent. Other errors, such as a denied permission, raise, so callers do
    // not mistake them for a missing file.
    if (errno == ENOENT) return std::nullopt;
    fail(errno, "open", path);
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) fail(errno, "read the status of", path);
  if (!S_ISREG(status.st_mode)) fail(EINVAL, "read (not a regular file)", path);
  std::string content;
  char chunk[16384];
  for (;;) {
    const ssize_t count = ::read(file.get(), chunk, sizeof chunk);
    if (count < 0) {
      if (errno == EINTR) continue;
      fail(errno, "read", path);
    }
    if (count == 0) break;
    content.append(chunk, static_cast<size_t>(count));
  }
  return content;
}

void FileManager::createPrivateDirectory(const fs::path& path) {
  if (path.empty()) fail(EINVAL, "create the folder", path);
  if (::mkdir(path.c_str(), 0700) != 0) {
    // ENOENT means a parent is missing: it is made first by recursion, then mkdir is tried once
    // more. Comparing the path with its parent stops the recursion at the root.
    if (errno == ENOENT && path.has_parent_path() && path.parent_path() != path) {
      createPrivateDirectory(path.parent_path());
      // EEXIST is accepted because another thread or process may have made the folder in between.
      if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) fail(errno, "create the folder", path);
    } else if (errno != EEXIST) {
      fail(errno, "create the folder", path);
    }
  }
  // Also right after mkdir: the process's umask may have taken bits away.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) fail(errno, "read the status of", path);
  // EEXIST is also what mkdir reports when a file has that name, so the type is checked here.
  if (!S_ISDIR(status.st_mode)) fail(ENOTDIR, "create the folder", path);
  if ((status.st_mode & 07777) != 0700 && ::chmod(path.c_str(), 0700) != 0) fail(errno, "set the mode of", path);
}

double FileManager::creationDate(const fs::path& path) {
  struct statx status {};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &status) != 0) return 0;
  // The returned mask tells which fields were filled in; a file system without birth times leaves
  // this bit clear.
  if (status.stx_mask & STATX_BTIME) return seconds(status.stx_btime);
  return seconds(status.stx_mtime);
}

std::optional<double> FileManager::modificationDate(const fs::path& path) {
  struct statx status {};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_MTIME, &status) != 0) return std::nullopt;
  return seconds(status.stx_mtime);
}

}  // namespace tellovant::hostkit
