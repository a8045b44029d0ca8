// The file operations the stand-ins share: atomic replacement of small files, private folders and the
// dates of files. All functions are thread-safe; failures raise std::system_error naming the path and
// the operation, never the bytes involved.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tellovant::hostkit {

class FileManager {
 public:
  FileManager() = delete;

  // Replaces the file at `path` with `bytes` so that a crash at any point leaves either the old file or
  // the new one, never a mix: the bytes go to a new temporary file in the same folder (created with
  // `mode`), are synced to disk, and the temporary file is renamed over `path`; then the folder is
  // synced. The folder must exist. On failure the temporary file is removed and `path` is untouched.
  static void writeAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode);
  // Removes temporary files that writeAtomically left beside `path` when the process died mid-write.
  // Call it only while nothing writes `path`.
  static void removeStaleTemporaries(const std::filesystem::path& path);

  // The whole content of the regular file at `path`; none when nothing exists there.
  static std::optional<std::string> readIfExists(const std::filesystem::path& path);

  // Makes `path` a folder only its owner can enter (mode 0700), creating missing parents with the
  // same mode; an existing folder gets its mode set to 0700.
  static void createPrivateDirectory(const std::filesystem::path& path);

  // When the file or folder was created, in seconds since 1970: its birth time where the file system
  // keeps one, else its last modification. 0 when the path cannot be read.
  static double creationDate(const std::filesystem::path& path);
  // When it was last modified, in seconds since 1970; none when the path cannot be read (nothing is
  // there, or it may not be looked at).
  static std::optional<double> modificationDate(const std::filesystem::path& path);
};

}  // namespace tellovant::hostkit
