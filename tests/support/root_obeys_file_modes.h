// Makes this thread obey file modes as any other user does, also when it runs as root (as the tests
// do), for the life of the object: it gives up the capabilities that let root read, write and search
// whatever the modes say. Threads started meanwhile inherit that for their whole life. Afterwards
// this thread's capabilities come back.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>

namespace tellovant::test_support {

class RootObeysFileModes {
 public:
  RootObeysFileModes() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) throw std::runtime_error("capget failed");
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
      reduced[capability / 32].effective &= ~(1u << (capability % 32));
    }
    if (::syscall(SYS_capset, &header_, reduced) != 0) throw std::runtime_error("capset failed");
  }
  ~RootObeysFileModes() { ::syscall(SYS_capset, &header_, saved_); }
  RootObeysFileModes(const RootObeysFileModes&) = delete;
  RootObeysFileModes& operator=(const RootObeysFileModes&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
};

}  // namespace tellovant::test_support
