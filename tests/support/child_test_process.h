// This test program run again as a child process, for what needs a process of its own: a launch that
// starts with nothing in memory, or a kill at a chosen moment. The child runs only the tests `filter`
// selects, with `settings` added to its environment (its standard output discarded), and writes report
// lines to descriptor kReportFd with report(). Its leak check at exit runs as the parent's does, as a
// host's would, unless the parent turns it off. The parent hands each line, in order,
// to the handler given at the start, on a reader thread and under the child's lock, so that the
// handler's state may be read in the conditions of await(); once the child ended (awaitExit, kill9)
// that state is complete and may be read freely. With `stderrFile`, the child's standard error goes to
// that file (created or emptied), where errors() reads what the sanitizers reported. Every wait is
// bounded.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace tellovant::test_support {

class ChildTestProcess {
 public:
  using LineHandler = std::function<void(const std::string& line)>;
  static constexpr int kReportFd = 3;

  // The child's side: writes `line` and a line feed as one report; false when the parent no longer
  // reads them.
  static bool report(std::string_view line) {
    const std::string whole = std::string(line) + "\n";
    return ::write(kReportFd, whole.data(), whole.size()) == static_cast<ssize_t>(whole.size());
  }

  // Whether the child's leak check at exit runs as in the parent (where the parent's sanitizer has one),
  // or is off.
  enum class LeakChecks { kAsInParent, kOff };

  ChildTestProcess(const std::string& filter, const std::map<std::string, std::string>& settings,
                   LineHandler onLine, const std::string& stderrFile = {},
                   LeakChecks leakChecks = LeakChecks::kAsInParent)
      : onLine_(std::move(onLine)), stderrFile_(stderrFile) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    if (leakChecks == LeakChecks::kOff) {
      // A later option of ASAN_OPTIONS overrides an earlier one, and only the first entry of a name counts.
      const auto options = std::find_if(environment.begin(), environment.end(),
                                         [](const std::string& entry) { return entry.starts_with("ASAN_OPTIONS="); });
      if (options != environment.end()) {
        *options += ":detect_leaks=0";
      } else {
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
      }
    }
    for (const auto& [key, value] : settings) environment.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = std::filesystem::read_symlink("/proc/self/exe");
    std::string filterArgument = "--gtest_filter=" + filter;
    char* argv[] = {program.data(), filterArgument.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kReportFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!stderrFile.empty()) {
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
    }
    const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
      ::close(fds[0]);
      throw std::runtime_error("posix_spawn failed");
    }
    reader_ = std::thread([this, fd = fds[0]] { readReports(fd); });
  }
  ~ChildTestProcess() { kill9(); }
  ChildTestProcess(const ChildTestProcess&) = delete;
  ChildTestProcess& operator=(const ChildTestProcess&) = delete;

  // Waits until `done` holds (checked under the child's lock after each batch of lines) or the child
  // closed its reports; answers whether `done` held within `timeout`.
  bool await(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    std::unique_lock lock(lock_);
    changed_.wait_for(lock, timeout, [&] { return done() || ended_; });
    return done();
  }
  // Kills the child at once and waits until it and the reader are gone.
  void kill9() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    finish();
  }
  // Waits for the child to end by itself: its exit status (128 + the signal when one ended it), or -1
  // when it did not end within `timeout`, after it was killed.
  int awaitExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        finish();
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill9();
    return -1;
  }

  // What the child wrote to its standard error so far: the whole of it once the child ended. Empty
  // without a `stderrFile`.
  std::string errors() const {
    if (stderrFile_.empty()) return {};
    std::ifstream file(stderrFile_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  void readReports(int fd) {
    std::string pending;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
      pending.append(buffer, static_cast<size_t>(got));
      {
        std::lock_guard guard(lock_);
        size_t end = 0;
        while ((end = pending.find('\n')) != std::string::npos) {
          onLine_(pending.substr(0, end));
          pending.erase(0, end + 1);
        }
      }
      changed_.notify_all();
    }
    ::close(fd);
    {
      std::lock_guard guard(lock_);
      ended_ = true;
    }
    changed_.notify_all();
  }
  void finish() {
    if (pid_ > 0) {
      ::waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
    if (reader_.joinable()) reader_.join();
  }

  const LineHandler onLine_;
  const std::string stderrFile_;
  pid_t pid_ = 0;
  std::thread reader_;
  std::mutex lock_;
  std::condition_variable changed_;
  bool ended_ = false;
};

}  // namespace tellovant::test_support
