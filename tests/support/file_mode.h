// The permission bits of a file or folder (for example 0600), for tests of what the stores create; 0
// with a test failure when the path cannot be read.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

namespace tellovant::test_support {

inline mode_t fileModeOf(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    ADD_FAILURE() << "cannot read the mode of " << path;
    return 0;
  }
  return status.st_mode & 07777;
}

}  // namespace tellovant::test_support
