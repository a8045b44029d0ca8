// Makes a file unreadable to this thread for the life of the object: its mode becomes 0, and the
// thread gives up the capabilities that let root open a file whatever its mode, so that opening it
// fails with EACCES also for root. Afterwards the capabilities and the mode come back.
#pragma once

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace tellovant::test_support {

class FileAccessDenied {
 public:
  explicit FileAccessDenied(std::filesystem::path file) : file_(std::move(file)) {
    struct stat status {};
    if (::stat(file_.c_str(), &status) != 0) throw std::runtime_error("stat failed");
    mode_ = status.st_mode & 07777;
    if (::syscall(SYS_capget, &header_, saved_) != 0) throw std::runtime_error("capget failed");
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
      reduced[capability / 32].effective &= ~(1u << (capability % 32));
    }
    if (::syscall(SYS_capset, &header_, reduced) != 0) throw std::runtime_error("capset failed");
    if (::chmod(file_.c_str(), 0) != 0) throw std::runtime_error("chmod failed");
  }
  ~FileAccessDenied() {
    ::chmod(file_.c_str(), mode_);
    ::syscall(SYS_capset, &header_, saved_);
  }
  FileAccessDenied(const FileAccessDenied&) = delete;
  FileAccessDenied& operator=(const FileAccessDenied&) = delete;

 private:
  std::filesystem::path file_;
  mode_t mode_ = 0;
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
};

}  // namespace tellovant::test_support
