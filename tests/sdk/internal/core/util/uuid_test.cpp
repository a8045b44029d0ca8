#include "sdk/internal/core/util/uuid.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <regex>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "sdk/internal/core/util/random_bytes.h"

namespace {

using tellovant::sdk::internal::core::util::RandomBytes;
using tellovant::sdk::internal::core::util::Uuid;

const std::regex& version4() {
  static const std::regex pattern("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  return pattern;
}

TEST(UuidTest, VersionFourTextsThatDoNotRepeatAcrossBlocksAndThreads) {
  // More ids than one block holds, from two threads at once.
  constexpr size_t kPerThread = 3 * RandomBytes::BLOCK_BYTES / 16;
  std::vector<std::string> first, second;
  std::thread other([&] {
    for (size_t i = 0; i < kPerThread; ++i) second.push_back(Uuid::randomText());
  });
  for (size_t i = 0; i < kPerThread; ++i) first.push_back(Uuid::randomText());
  other.join();

  std::set<std::string> seen;
  std::array<std::set<std::string>, 16> valuesOfByte;  // each byte's two digits, as seen
  for (const auto* ids : {&first, &second}) {
    for (const auto& id : *ids) {
      ASSERT_TRUE(std::regex_match(id, version4())) << id;
      seen.insert(id);
      std::string digits = id;
      std::erase(digits, '-');
      for (size_t i = 0; i < valuesOfByte.size(); ++i) valuesOfByte[i].insert(digits.substr(2 * i, 2));
    }
  }
  EXPECT_EQ(seen.size(), 2 * kPerThread);

  // Each byte takes about every value it can among so many ids (fewer than 241 of 256 by chance is
  // below 1e-15), so no byte value is written with lost or wrong bits: the version byte has 16 values
  // left, the variant byte 64.
  for (size_t i = 0; i < valuesOfByte.size(); ++i) {
    if (i == 6) {
      EXPECT_EQ(valuesOfByte[i].size(), 16u) << "the version byte";
    } else if (i == 8) {
      EXPECT_EQ(valuesOfByte[i].size(), 64u) << "the variant byte";
    } else {
      EXPECT_GT(valuesOfByte[i].size(), 240u) << "byte " << i;
    }
  }
}

TEST(UuidTest, AForkedChildDoesNotRepeatItsParentsNextIds) {
  Uuid::randomText();  // the parent's thread now holds a block
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    std::string ids;
    for (int i = 0; i < 4; ++i) ids += Uuid::randomText();
    const bool written = write(pipeFds[1], ids.data(), ids.size()) == static_cast<ssize_t>(ids.size());
    _exit(written ? 0 : 1);
  }
  close(pipeFds[1]);
  std::string parentIds;
  for (int i = 0; i < 4; ++i) parentIds += Uuid::randomText();
  std::array<char, 4 * 36> childIds{};
  size_t got = 0;
  while (got < childIds.size()) {
    const ssize_t n = read(pipeFds[0], childIds.data() + got, childIds.size() - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(got, childIds.size());

  const std::string fromChild(childIds.data(), childIds.size());
  for (size_t i = 0; i < 4; ++i) {
    const std::string id = fromChild.substr(36 * i, 36);
    EXPECT_TRUE(std::regex_match(id, version4())) << id;
    EXPECT_EQ(parentIds.find(id), std::string::npos) << "the child repeated its parent's id " << id;
  }
}

TEST(RandomBytesTest, FillsADrawOfAnySizeWhole) {
  for (const size_t size : {size_t{1}, RandomBytes::BLOCK_BYTES / 4 + 1, 2 * RandomBytes::BLOCK_BYTES}) {
    std::vector<uint8_t> out(size + 32, 0);
    RandomBytes::fill(std::span<uint8_t>(out).subspan(16, size));
    // Nothing outside the span is touched; its last 16 bytes (or the one byte) are not left as they were.
    EXPECT_EQ(std::count(out.begin(), out.begin() + 16, 0) + std::count(out.end() - 16, out.end(), 0), 32) << size;
    if (size >= 16) {
      EXPECT_NE(std::count(out.begin() + 16 + size - 16, out.begin() + 16 + size, 0), 16) << size;
    }
  }
}

}  // namespace
