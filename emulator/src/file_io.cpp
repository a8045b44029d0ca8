/*
 * Moves whole byte ranges to and from open files, and ties a descriptor's life to a shared
 * FileContent. Spooling makes a nameless file, hands its descriptor to a FileContent and fills it
 * through writeAt; read brings the bytes back through readAt. Both loops pass explicit offsets, so
 * the descriptor's own file position is neither used nor moved, and concurrent reads don't disturb
 * each other.
 */
#include "emulator/src/file_io.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace tellovant::emulator {

int writeAt(int descriptor, std::string_view bytes, std::uint64_t offset) {
  for (std::size_t written = 0; written < bytes.size();) {
    // If 4 of 10 bytes at offset 100 go out, the next call writes 6 at 104; an interrupted call is
    // repeated unchanged.
    const ssize_t count = ::pwrite(descriptor, bytes.data() + written, bytes.size() - written,
                                   static_cast<off_t>(offset + written));
    if (count > 0) {
      written += static_cast<std::size_t>(count);
    } else if (count == 0) {
      return ENOSPC;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

int readAt(int descriptor, char* into, std::size_t size, std::uint64_t offset) {
  for (std::size_t read = 0; read < size;) {
    const ssize_t count = ::pread(descriptor, into + read, size - read, static_cast<off_t>(offset + read));
    if (count > 0) {
      read += static_cast<std::size_t>(count);
    } else if (count == 0) {
      // End of file sets no errno, so a code is supplied here.
      return ENODATA;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

int openUnnamedFile(const std::filesystem::path& folder) {
  // A named file, removed from the folder at once: every file system has those.
  std::string pattern = (folder / "spool-XXXXXX").string();
  const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
  // mkostemp has put the real name into pattern by now. Skipping this on failure leaves errno for
  // the caller.
  if (descriptor >= 0) ::unlink(pattern.c_str());
  return descriptor;
}

FileContent::~FileContent() { ::close(descriptor_); }

std::shared_ptr<const FileContent> FileContent::open(const std::filesystem::path& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  struct stat status {};
  // A directory also opens read-only, so the type is checked too.
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return nullptr;
  }
  return std::make_shared<const FileContent>(descriptor, static_cast<std::uint64_t>(status.st_size));
}

std::shared_ptr<const FileContent> FileContent::spool(const std::filesystem::path& folder, std::string_view bytes) {
  const int descriptor = openUnnamedFile(folder);
  if (descriptor < 0) {
    // Saved first, since building the message may change errno.
    const int error = errno;
    throw std::system_error(error, std::generic_category(), "cannot make a file in " + folder.string());
  }
  // Owns the descriptor before the write, so the throw below still closes it.
  auto file = std::make_shared<const FileContent>(descriptor, bytes.size());
  if (const int error = writeAt(descriptor, bytes, 0)) {
    throw std::system_error(error, std::generic_category(), "cannot write a file in " + folder.string());
  }
  return file;
}

std::string FileContent::read() const {
  std::string bytes(size_, '\0');
  if (const int error = readAt(descriptor_, bytes.data(), bytes.size(), 0)) {
    throw std::system_error(error, std::generic_category(), "cannot read a body's file");
  }
  return bytes;
}

}  // namespace tellovant::emulator
