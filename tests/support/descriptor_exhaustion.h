// Uses up the process's file descriptors for the life of the object, as an app that leaks them does:
// the soft limit on open files is lowered to kLimit (when it is higher) and every free descriptor below
// it is taken with /dev/null, so that each open fails with EMFILE until the object goes; then the
// descriptors are closed and the limit restored. Use it only where no other thread needs a descriptor
// meanwhile, such as a child process of a test.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <vector>

namespace tellovant::test_support {

class DescriptorExhaustion {
 public:
  static constexpr rlim_t kLimit = 256;

  DescriptorExhaustion() {
    if (::getrlimit(RLIMIT_NOFILE, &saved_) != 0) throw std::runtime_error("getrlimit failed");
    rlimit lowered = saved_;
    lowered.rlim_cur = std::min(saved_.rlim_cur, kLimit);
    if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0) throw std::runtime_error("setrlimit failed");
    for (;;) {
      const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (fd < 0) break;
      taken_.push_back(fd);
    }
    if (errno != EMFILE) throw std::runtime_error("the descriptors could not be used up");
  }
  ~DescriptorExhaustion() {
    for (const int fd : taken_) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved_);
  }
  DescriptorExhaustion(const DescriptorExhaustion&) = delete;
  DescriptorExhaustion& operator=(const DescriptorExhaustion&) = delete;

 private:
  rlimit saved_{};
  std::vector<int> taken_;
};

}  // namespace tellovant::test_support
