// Makes a file unreadable to this thread for the life of the object: its mode becomes 0, and the
// thread gives up the capabilities that let root open a file whatever its mode, so that opening it
// fails with EACCES also for root. Afterwards the capabilities and the mode come back.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>

#include "tests/support/root_obeys_file_modes.h"

namespace tellovant::test_support {

class FileAccessDenied {
 public:
  explicit FileAccessDenied(std::filesystem::path file) : file_(std::move(file)) {
    struct stat status {};
    if (::stat(file_.c_str(), &status) != 0) throw std::runtime_error("stat failed");
    mode_ = status.st_mode & 07777;
    obeying_.emplace();
    if (::chmod(file_.c_str(), 0) != 0) throw std::runtime_error("chmod failed");
  }
  ~FileAccessDenied() { ::chmod(file_.c_str(), mode_); }
  FileAccessDenied(const FileAccessDenied&) = delete;
  FileAccessDenied& operator=(const FileAccessDenied&) = delete;

 private:
  std::filesystem::path file_;
  mode_t mode_ = 0;
  std::optional<RootObeysFileModes> obeying_;
};

}  // namespace tellovant::test_support
