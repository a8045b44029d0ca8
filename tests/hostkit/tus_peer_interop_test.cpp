// The upload client against an independent tus server: the npm packages @tus/server and
// @tus/file-store, run with node on a loopback port from a folder of the build tree. The packages are
// installed there with npm when missing; the test is skipped, saying why, only when that cannot be
// done (no Node.js 20.19 or later with npm, or npm failing to install).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hostkit/tus_upload.h"
#include "hostkit/tus_upload_store.h"
#include "tests/support/cutting_tcp_proxy.h"

extern char** environ;

namespace tellovant::hostkit {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const fs::path kPeerFolder = TV_TUS_PEER_DIR;

// A program found on PATH, or none.
std::optional<fs::path> onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const fs::path candidate = fs::path(folder) / program;
    if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// Runs `program` with `args`, its output going to `log`; returns its exit status, or -1 when it
// could not be started or ran longer than `limit` (it is then killed).
int runProgram(const fs::path& program, std::vector<std::string> args, const fs::path& log,
               std::chrono::seconds limit) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(100ms);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Why the peer cannot run here, or none when its packages are in place. Test processes may run at
// the same time, so the check and the installation hold a lock on the folder.
std::optional<std::string> preparePeer() {
  const auto node = onPath("node");
  const auto npm = onPath("npm");
  if (!node || !npm) return "Node.js and npm are not installed; the tus peer server needs them";
  const fs::path log = kPeerFolder / "node-version.log";
  if (runProgram(*node,
                 {"-e", "const [a, b] = process.versions.node.split('.').map(Number);"
                        "process.exit(a > 20 || (a === 20 && b >= 19) ? 0 : 1)"},
                 log, 30s) != 0) {
    return "Node.js 20.19 or later is needed by @tus/server 2";
  }
  const int lock = ::open((kPeerFolder / ".install-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock < 0 || ::flock(lock, LOCK_EX) != 0) return "cannot lock " + kPeerFolder.string();
  std::optional<std::string> problem;
  if (!fs::exists(kPeerFolder / "node_modules/@tus/server/package.json") ||
      !fs::exists(kPeerFolder / "node_modules/@tus/file-store/package.json")) {
    const fs::path npmLog = kPeerFolder / "npm-install.log";
    const int status = runProgram(*npm,
                                  {"install", "--prefix", kPeerFolder.string(), "--no-audit", "--no-fund",
                                   "--loglevel=error"},
                                  npmLog, 240s);
    if (status != 0) {
      problem = "npm could not install @tus/server and @tus/file-store (exit " + std::to_string(status) +
                "); see " + npmLog.string();
    }
  }
  ::close(lock);
  return problem;
}

// The peer server, running with `storeFolder` until destroyed.
class PeerServer {
 public:
  explicit PeerServer(const fs::path& storeFolder) {
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string node = onPath("node")->string();
    const std::string script = (kPeerFolder / "server.mjs").string();
    std::vector<char*> argv{const_cast<char*>(node.c_str()), const_cast<char*>(script.c_str()),
                            const_cast<char*>(storeFolder.c_str()), nullptr};
    const bool spawned = posix_spawn(&pid_, node.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
    if (!spawned) pid_ = 0;
  }

  ~PeerServer() {
    if (input_ >= 0) ::close(input_);  // the server exits when its input closes
    if (output_ >= 0) ::close(output_);
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // The port from the server's "listening <port>" line; 0 when none came within `limit`.
  int port(std::chrono::milliseconds limit) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0 && line.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd ready{output_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return 0;
      char buffer[256];
      const ssize_t got = ::read(output_, buffer, sizeof(buffer));
      if (got <= 0) return 0;
      line.append(buffer, static_cast<size_t>(got));
    }
    return line.starts_with("listening ") ? std::atoi(line.c_str() + 10) : 0;
  }

 private:
  pid_t pid_ = 0;
  int input_ = -1;
  int output_ = -1;
};

std::vector<uint8_t> patternBytes(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 131) ^ (i >> 9));
  return bytes;
}

// Uploads `data` to `endpoint` and waits for the outcome: the resource URL, or the error text.
std::pair<std::optional<std::string>, std::string> upload(const std::string& endpoint, const fs::path& storePath,
                                                          const std::vector<uint8_t>& data, int32_t retries) {
  auto bytes = std::make_shared<const std::vector<uint8_t>>(data);
  auto tus = TusUpload::createFromData(endpoint, std::make_shared<TusUploadStore>(storePath), *bytes, bytes, {},
                                       {{"purpose", "USER_AVATAR"}, {"owner", "user 1, café"}});
  auto outcome = std::make_shared<std::promise<std::pair<std::optional<std::string>, std::string>>>();
  tus->setRetryCount(retries);
  tus->setResultBlock([outcome](const std::string& url) { outcome->set_value({url, ""}); });
  tus->setFailureBlock([outcome](const Error& error) { outcome->set_value({std::nullopt, error.description}); });
  tus->resume();
  auto answer = outcome->get_future();
  if (answer.wait_for(120s) != std::future_status::ready) return {std::nullopt, "no outcome"};
  return answer.get();
}

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(TusPeerInteropTest, UploadsToAnIndependentServerAndResumesAfterTheConnectionIsCut) {
  if (auto problem = preparePeer()) GTEST_SKIP() << problem.value();
  const fs::path work = fs::path(::testing::TempDir()) / ("tus-peer-" + std::to_string(::getpid()));
  fs::create_directories(work / "files");
  PeerServer peer(work / "files");
  const int port = peer.port(60s);
  ASSERT_GT(port, 0) << "the peer server did not start";

  // A plain upload, checked in the peer's own files: the bytes and the decoded metadata.
  const auto small = patternBytes(300000);
  const auto [url, error] = upload("http://127.0.0.1:" + std::to_string(port) + "/files", work / "store-1", small, 0);
  ASSERT_TRUE(url) << error;
  const std::string id = url->substr(url->rfind('/') + 1);
  EXPECT_EQ(fileText(work / "files" / id), std::string(small.begin(), small.end()));
  const auto info = nlohmann::json::parse(fileText(work / "files" / (id + ".json")));
  EXPECT_EQ(info["metadata"]["purpose"], "USER_AVATAR");
  EXPECT_EQ(info["metadata"]["owner"], "user 1, café");

  // Through a proxy that cuts the connection in the middle of the second part.
  const auto large = patternBytes(3 * TusUpload::CHUNK_SIZE + 777);
  test_support::CuttingTcpProxy proxy(port);
  proxy.cutAfter(TusUpload::CHUNK_SIZE + TusUpload::CHUNK_SIZE / 2);
  const auto [resumedUrl, resumeError] =
      upload("http://127.0.0.1:" + std::to_string(proxy.port()) + "/files", work / "store-2", large, 2);
  ASSERT_TRUE(resumedUrl) << resumeError;
  EXPECT_EQ(fileText(work / "files" / resumedUrl->substr(resumedUrl->rfind('/') + 1)),
            std::string(large.begin(), large.end()));
  const auto afterCut = proxy.afterCut();
  EXPECT_TRUE(afterCut.cut);
  EXPECT_TRUE(afterCut.firstLine.starts_with("HEAD /files/")) << afterCut.firstLine;
  EXPECT_LT(afterCut.bytesToServer, large.size()) << "took up the transfer from the server's offset";
  fs::remove_all(work);
}

}  // namespace
}  // namespace tellovant::hostkit
