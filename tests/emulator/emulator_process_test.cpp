// Runs the tellovant-emulator executable as another process and talks to it over loopback.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/emulator/olvex_test_client.h"

extern char** environ;

namespace tellovant::emulator {
namespace {

using testing::OlvexTestClient;

// The executable: $TELLOVANT_EMULATOR, or its place in the build tree beside tests/.
std::string emulatorPath() {
  if (const char* path = std::getenv("TELLOVANT_EMULATOR")) return path;
  char self[PATH_MAX] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  std::string path(self, length > 0 ? static_cast<std::size_t>(length) : 0);
  path.resize(path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));  // .../tests
  path.resize(path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));  // the build folder
  return path + "/emulator/tellovant-emulator";
}

// One run of the executable with its standard output on a pipe, in this process's environment with
// `environment`'s "NAME=value" entries added.
class EmulatorProcess {
 public:
  explicit EmulatorProcess(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
    const std::string path = emulatorPath();
    if (access(path.c_str(), X_OK) != 0) throw std::runtime_error("no emulator executable at " + path);
    int pipe[2];
    if (::pipe(pipe) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    arguments.insert(arguments.begin(), path);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) envp.push_back(*entry);
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipe[1]);
    if (spawned != 0) {
      close(pipe[0]);
      throw std::runtime_error("cannot start " + path);
    }
    output_ = fdopen(pipe[0], "r");
  }
  ~EmulatorProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (output_) fclose(output_);
  }
  EmulatorProcess(const EmulatorProcess&) = delete;
  EmulatorProcess& operator=(const EmulatorProcess&) = delete;

  // The next line the process prints, without its line break; empty at the end of its output.
  std::string readLine() {
    char line[512] = {};
    if (!fgets(line, sizeof(line), output_)) return "";
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  // Sends `signal` (when given) and returns the exit status.
  int finish(int signal = 0) {
    if (signal) kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
};

TEST(EmulatorProcessTest, AnswersEchoAndAuthenticationUntilTerminated) {
  EmulatorProcess process({"--port", "0", "--app-id", "process-app"});
  const std::string url = process.readLine();
  ASSERT_THAT(url, ::testing::MatchesRegex("http://127\\.0\\.0\\.1:[0-9]+"));
  const int port = std::stoi(url.substr(url.rfind(':') + 1));

  {
    OlvexTestClient client(port);
    std::string echoed;
    client->echo(echoed, "across processes");
    EXPECT_EQ(echoed, "across processes");

    olvex::THSdkAuthRequest request;
    request.__set_appId("process-app");
    olvex::THSdkAuthResponse response;
    client->authenticateSdk(response, request);
    EXPECT_FALSE(response.sessionId.empty());
    EXPECT_FALSE(response.user.id.empty());
    EXPECT_EQ(response.uploadEndpoint, url + "/files/");

    request.__set_appId(EmulatorServer::kDefaultAppId);
    EXPECT_THROW(client->authenticateSdk(response, request), olvex::THErrors);
  }
  EXPECT_EQ(process.finish(SIGTERM), 0);
}

// Closing the terminal (SIGHUP) stops the emulator as SIGINT and SIGTERM do: it removes the temporary
// folder of its finished media on the way out.
TEST(EmulatorProcessTest, StopsCleanlyOnEachStopSignal) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    char pattern[] = "/tmp/tellovant-emulator-process-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path temporary(pattern);
    {
      EmulatorProcess process({"--port", "0"}, {"TMPDIR=" + temporary.string()});
      ASSERT_THAT(process.readLine(), ::testing::StartsWith("http://"));
      ASSERT_FALSE(std::filesystem::is_empty(temporary)) << "no media folder under " << temporary;
      EXPECT_EQ(process.finish(signal), 0);
    }
    EXPECT_TRUE(std::filesystem::is_empty(temporary)) << "the media folder stayed under " << temporary;
    std::filesystem::remove_all(temporary);
  }
}

TEST(EmulatorProcessTest, RefusesBadArguments) {
  const std::vector<std::string> cases[] = {
      {"--port", "http"}, {"--port", "70000"}, {"--port"}, {"--app-id", ""}, {"--verbose", "1"}};
  for (const auto& arguments : cases) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    EmulatorProcess process(arguments);
    EXPECT_EQ(process.readLine(), "");
    EXPECT_EQ(process.finish(), 2);
  }
}

}  // namespace
}  // namespace tellovant::emulator
