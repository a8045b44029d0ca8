// Whole reads and writes at an offset of an open file, which go on after interruptions and short
// counts; the unnamed files the emulator keeps bytes in; and the content of a file, which replies are
// sent from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tellovant::emulator {

// Writes all of `bytes` at `offset` of `descriptor`: 0, or the errno of the failure (ENOSPC when the
// file takes no more).
int writeAt(int descriptor, std::string_view bytes, std::uint64_t offset);
// Reads `size` bytes at `offset` of `descriptor` into `into`: 0, or the errno of the failure (ENODATA
// when the file ends first).
int readAt(int descriptor, char* into, std::size_t size, std::uint64_t offset);
// A new file of `folder`, open for reading and writing by this user alone, that has no name: it goes
// with its descriptor. -1, with errno set, when it cannot be made.
int openUnnamedFile(const std::filesystem::path& folder);

// An open file whose first size() bytes are a body: a request's body kept in a temporary file, or a
// reply's, sent from the file in pieces. The file is closed when the last holder goes. Thread-safe.
class FileContent {
 public:
  // Takes the open `descriptor`, of which the first `size` bytes are the content.
  FileContent(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}
  ~FileContent();
  FileContent(const FileContent&) = delete;
  FileContent& operator=(const FileContent&) = delete;

  // The file at `path` opened for reading, all of it the content; none when it cannot be opened.
  static std::shared_ptr<const FileContent> open(const std::filesystem::path& path);
  // `bytes` in a new file of `folder` that has no name: it goes with its descriptor. Throws
  // std::system_error when it cannot be made or written.
  static std::shared_ptr<const FileContent> spool(const std::filesystem::path& folder, std::string_view bytes);

  int descriptor() const { return descriptor_; }
  std::uint64_t size() const { return size_; }
  // The content. Throws std::system_error when it cannot be read whole.
  std::string read() const;

 private:
  const int descriptor_;
  const std::uint64_t size_;
};

}  // namespace tellovant::emulator
