// Runs the same calls at once in this process and in a child made by fork, for tests of what each
// process gets back after a fork. The child does nothing but the calls and ends with _exit, so none of
// the parent's exit work (destructors, leak checks, the test framework's reports) runs in it.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace tellovant::test_support {

struct CallsAfterFork {
  // What the calls returned in each process; -1 where they raised, or for a child that did not report.
  int parent = 0;
  int child = 0;
};

// How long one process waits for the other at a meeting, and for the child's report once its own calls
// are done: far longer than the calls take on a loaded machine under a sanitizer.
inline constexpr int kMeetingLimitMs = 30'000;

// Forks, then runs `calls` in the child and in this process, passed "child" and "parent" respectively,
// and a function that returns once the other process called it as often (or ended), so that the two
// can make each call at the same moment. `calls` answers how many of its calls went wrong. Waits for
// the child's end; every wait is bounded.
inline CallsAfterFork runInParentAndForkedChild(
    const std::function<int(const std::string& who, const std::function<void()>& together)>& calls) {
  int toParent[2];
  int toChild[2];
  int report[2];
  if (::pipe(toParent) != 0 || ::pipe(toChild) != 0 || ::pipe(report) != 0) throw std::runtime_error("pipe failed");
  // Tells the other side this one is there and waits for the same from it, for kMeetingLimitMs at most:
  // a side that no longer comes is left to go on alone.
  const auto meet = [](int out, int in) {
    const char mark = 1;
    char seen = 0;
    pollfd ready{in, POLLIN, 0};
    if (::write(out, &mark, 1) == 1 && ::poll(&ready, 1, kMeetingLimitMs) == 1) (void)::read(in, &seen, 1);
  };
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::close(toParent[0]);
    ::close(toChild[1]);
    ::close(report[0]);
    int wrong = -1;
    try {
      wrong = calls("child", [&] { meet(toParent[1], toChild[0]); });
    } catch (...) {
    }
    const bool reported = ::write(report[1], &wrong, sizeof wrong) == static_cast<ssize_t>(sizeof wrong);
    ::_exit(reported ? 0 : 1);
  }
  ::close(toParent[1]);
  ::close(toChild[0]);
  ::close(report[1]);
  CallsAfterFork result{-1, -1};
  try {
    result.parent = calls("parent", [&] { meet(toChild[1], toParent[0]); });
  } catch (...) {
  }
  // A child still waiting to meet goes on alone.
  ::close(toChild[1]);
  ::close(toParent[0]);
  // A child that has not reported by then is stuck (on a lock it inherited, say): it is ended.
  pollfd reported{report[0], POLLIN, 0};
  if (::poll(&reported, 1, kMeetingLimitMs) != 1 ||
      ::read(report[0], &result.child, sizeof result.child) != static_cast<ssize_t>(sizeof result.child)) {
    result.child = -1;
    ::kill(child, SIGKILL);
  }
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result.child = -1;
  return result;
}

}  // namespace tellovant::test_support
