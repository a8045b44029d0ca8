// A normal call beside clients that hold what the emulator keeps for connections, against one on an
// idle emulator, and whether the emulator's memory stays within its bounds meanwhile. A connection keeps
// at most a share of a body or reply in memory (64 KiB), the connections' memory in all has a budget
// (64 MiB), and bodies and replies past them go to files, as media do from theirs: nobody waits for
// memory, so the call is answered as on an idle emulator, and the process grows by at most a margin of
// 64 MiB past what the abuse may hold in memory ("rss_growth_MiB"; "memory_peak_MiB" and "spooled_peak_MiB" are what the
// connections held at most in memory and in files, as the emulator counts them).
//   "silent bodies": 1,000 connections that each declare a body of the API's cap (4 MiB), or begin a
//     chunked one, and send nothing more.
//   "expect holders": 2,000 connections that each send the head of a body of a connection's share with
//     "Expect: 100-continue", take their 100 Continue and send nothing more.
//   "held bodies": 1,100 connections that each send all but the last byte of a body of a connection's
//     share, and 50 all but the last byte of one at the cap: together past the budget.
//   "media readers": 20 connections that each ask for a media of 100 MiB and read none of it.
//   "slow reply readers": 50 connections that each post an echo of 4 MiB and read none of its reply.
//   "whole bodies": 300 kept-alive connections that each send whole bodies of the cap, one after the
//     other, as fast as the emulator takes them.
// Each row fails when its abuse did not happen as it sets it up (the emulator did not read the holders'
// heads, they did not get their 100 or did not send their bytes, the bodies did not fill the budget or
// reach the files, the replies are not being sent from files, the whole bodies were not each answered,
// the emulator read less than 1 MiB of them while the calls were timed, or the pushers did not go on
// sending whole bodies once the calls began: no more were answered since than the one each that may
// have been under way then, within the set-up wait), as well as when a call is slow or the process
// grows too much.
// The last lines are the ratios of the call's median time under each abuse to that on the idle emulator.
#include <sys/resource.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <map>

#include "bench/abusive_clients.h"
#include "tests/support/started_emulator.h"

namespace {

using namespace tellovant::bench;
using tellovant::emulator::EmulatorServer;

constexpr double kMiB = 1024 * 1024;
// How far the process may grow past what the connections may hold in memory (none where they hold
// no bodies, the budget where they do): connections, the request log, the allocator's own, and the
// handlers' work on the abuse's requests (those whose bodies went to files are worked on two at a time,
// each a few times its body).
constexpr double kMarginMiB = 64;
const EmulatorServer::Options kDefaults;

constexpr int kSilentHolders = 1000;
constexpr int kExpectHolders = 2000;
constexpr int kSmallHolders = 1100;
constexpr int kLargeHolders = 50;
constexpr int kMediaReaders = 20;
constexpr std::size_t kMediaBytes = 100 * 1024 * 1024;
constexpr int kReplyReaders = 50;
constexpr int kBodyPushers = 300;
constexpr int kPusherThreads = 6;
// How long a row's clients may take to set its abuse up, well within the request time-out that would
// refuse the bodies they hold.
constexpr auto kSetUpWait = 20s;
// A receive buffer that takes a few KiB of what the emulator sends, so that its replies wait on its side.
constexpr int kSmallReceiveBuffer = 4096;

std::string head(std::size_t length, const std::string& headers = "") {
  return "POST /sdk HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-thrift\r\n" + headers +
         "Content-Length: " + std::to_string(length) + "\r\n\r\n";
}

// An echo call whose body takes `bytes`.
std::string echoOf(std::size_t bytes) {
  const std::size_t framing = echoMessage("").size();
  return postRequest("/sdk", echoMessage(std::string(bytes - framing, 'h')));
}

// How this process is seen to have settled once an abuse is set up: it uses less than kSteadyCpuShare of
// a core over a window.
constexpr auto kSteadyWindow = 100ms;
constexpr double kSteadyCpuShare = 0.1;

// The processor time this process has used, in milliseconds.
double cpuMillis() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto millis = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  return millis(usage.ru_utime) + millis(usage.ru_stime);
}

// Waits until `done` holds or kSetUpWait passes; whether it held.
bool waitFor(const std::function<bool()>& done) {
  for (const auto limit = std::chrono::steady_clock::now() + kSetUpWait; !done();) {
    if (std::chrono::steady_clock::now() >= limit) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// Waits, within kSetUpWait, until this process has settled: the emulator has done with the bytes the
// abuse sent (the files it wrote them to, too); whether it did.
bool settled() {
  double before = cpuMillis();
  return waitFor([&] {
    std::this_thread::sleep_for(kSteadyWindow);
    const double used = cpuMillis() - before;
    before += used;
    return used < kSteadyCpuShare * static_cast<double>(kSteadyWindow.count());
  });
}

// Connections from kAbuserAddress that each send `request` but its last `keep` bytes, without waiting
// for the server to read them, and hold on until `stop`; then reports on `check` what went amiss, and
// counts itself in `ready` once every connection has sent what it sends and taken `expected` (a
// reply's start) when that is not empty.
void hold(int port, const std::atomic<bool>& stop, int count, const std::string& request, std::size_t keep,
          const std::string& expected, std::atomic<int>& ready, AbuseCheck& check, int receiveBuffer = 0) {
  struct Held {
    std::unique_ptr<RawClient> socket;
    std::size_t sent = 0;
    bool answered = false;
  };
  std::vector<Held> held(static_cast<std::size_t>(count));
  const std::size_t length = request.size() - keep;
  for (auto& one : held) one.socket = std::make_unique<RawClient>(port, kAbuserAddress, receiveBuffer);
  const auto limit = std::chrono::steady_clock::now() + kSetUpWait;
  bool counted = false;
  while (!stop) {
    bool all = true;
    for (auto& one : held) {
      while (one.sent < length) {
        const ssize_t n = ::send(one.socket->socket(), request.data() + one.sent, length - one.sent,
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n <= 0) break;
        one.sent += static_cast<std::size_t>(n);
      }
      if (!expected.empty() && !one.answered && one.sent == length) {
        one.answered = one.socket->receiveUntil(expected, 0ms).has_value();
      }
      all = all && one.sent == length && (expected.empty() || one.answered);
    }
    if (all && !counted) {
      counted = true;
      ++ready;
    }
    if (!counted && std::chrono::steady_clock::now() >= limit) {
      check.fail("the holders did not all send their bytes" + (expected.empty() ? "" : " and get \"" + expected + "\"") +
                 " in time");
      return;
    }
    pause(stop, 20ms);
  }
}

// An abuse of `threads` threads each running `client` with its share of the work; returns once all of
// them are ready, or when the set-up wait gives up (then `check` says so).
std::unique_ptr<Abuse> startHolding(EmulatorServer& server, int threads, AbuseCheck& check,
                                    std::function<void(int port, const std::atomic<bool>& stop, int index,
                                                       std::atomic<int>& ready)> client) {
  auto ready = std::make_shared<std::atomic<int>>(0);
  auto turn = std::make_shared<std::atomic<int>>(0);
  auto abuse = std::make_unique<Abuse>(server.port(), threads,
                                       [ready, turn, client](int port, const std::atomic<bool>& stop) {
                                         client(port, stop, (*turn)++, *ready);
                                         while (!stop) pause(stop, 100ms);
                                       });
  if (!waitFor([&] { return *ready == threads || !check.why().empty(); })) {
    check.fail("the abuse was not set up in " + std::to_string(kSetUpWait.count()) + " s");
  }
  return abuse;
}

// Waits, within kSetUpWait, until the emulator has read the heads of `count` requests whose bodies are
// arriving, as the abuse's holders should have made it; `check` says so when it has not.
void waitForBodies(EmulatorServer& server, int count, AbuseCheck& check) {
  if (!check.why().empty()) return;
  if (!waitFor([&] { return server.usage().bodies >= static_cast<std::size_t>(count); })) {
    check.fail("the emulator read the heads of " + std::to_string(server.usage().bodies) + " bodies, not " +
               std::to_string(count));
  }
}

// The check of a row: the abuse's own report first, then `condition`'s.
std::function<std::string(EmulatorServer&)> checked(std::shared_ptr<AbuseCheck> check,
                                                     std::function<std::string(const EmulatorServer::Options&,
                                                                               const tellovant::emulator::HttpServer::Usage&)>
                                                         condition) {
  return [check, condition](EmulatorServer& server) {
    const std::string why = check->why();
    return why.empty() ? condition(kDefaults, server.usage()) : why;
  };
}

// "" when `value` reaches `wanted`, else what falls short: counts as such, bytes in MiB.
std::string atLeast(const char* what, double value, double wanted, bool bytes = false) {
  if (value >= wanted) return "";
  char text[160];
  std::snprintf(text, sizeof(text), bytes ? "%s: %.1f MiB, short of %.1f MiB" : "%s: %.0f, short of %.0f", what,
                bytes ? value / kMiB : value, bytes ? wanted / kMiB : wanted);
  return text;
}

// A row of `count` connections, on 20 threads, that each send the head of a request whose body is to
// follow (`headOf` the thread's index), take `expected` when it is not empty, and send nothing more. It
// fails unless the emulator read every head and counts every body as arriving.
AbusedSide bodyHolders(std::string name, std::string label, int count, std::function<std::string(int)> headOf,
                       std::string expected = "") {
  auto check = std::make_shared<AbuseCheck>();
  return {std::move(name), std::move(label),
          [check, count, headOf, expected](EmulatorServer& s) {
            auto abuse = startHolding(s, 20, *check, [=](int port, const auto& stop, int thread, auto& ready) {
              hold(port, stop, count / 20, headOf(thread), 0, expected, ready, *check);
            });
            waitForBodies(s, count, *check);
            return abuse;
          },
          true, kMarginMiB, checked(check, [count](const auto&, const auto& usage) {
            return atLeast("bodies arriving", double(usage.bodies), count);
          })};
}

// Whether `reply` holds a whole reply: its head, and a body of its Content-Length.
bool wholeReply(const std::string& reply) {
  const std::size_t headEnd = reply.find("\r\n\r\n");
  if (headEnd == std::string::npos) return false;
  const std::size_t length = reply.find("Content-Length: ");
  if (length == std::string::npos || length > headEnd) return true;
  return reply.size() >= headEnd + 4 + std::stoul(reply.substr(length + 16));
}

// `count` kept-alive connections from kAbuserAddress that each send `request` over and over, as fast as
// the emulator takes it, and read each reply (a 400: the body is no Thrift message) before the next,
// until `stop`, counting the replies in `answered`; they count themselves in `ready` once each has had
// a reply. `check` says so when the emulator closes one, answers another status, or has not answered
// each within the set-up wait.
void pushBodies(int port, const std::atomic<bool>& stop, int count, const std::string& request,
                std::atomic<int>& ready, std::atomic<std::uint64_t>& answered, AbuseCheck& check) {
  struct Pusher {
    std::unique_ptr<RawClient> socket;
    std::size_t sent = 0;
    std::string reply;
    bool answered = false;
  };
  std::vector<Pusher> pushers(static_cast<std::size_t>(count));
  for (auto& pusher : pushers) pusher.socket = std::make_unique<RawClient>(port, kAbuserAddress);
  std::vector<pollfd> polled(pushers.size());
  std::array<char, 4096> received{};
  const auto limit = std::chrono::steady_clock::now() + kSetUpWait;
  bool counted = false;
  while (!stop) {
    for (std::size_t i = 0; i < pushers.size(); ++i) {
      const short wanted = pushers[i].sent < request.size() ? POLLOUT : POLLIN;
      polled[i] = {pushers[i].socket->socket(), wanted, 0};
    }
    ::poll(polled.data(), polled.size(), 20);
    bool all = true;
    for (std::size_t i = 0; i < pushers.size(); ++i) {
      Pusher& pusher = pushers[i];
      all = all && pusher.answered;
      if (polled[i].revents == 0) continue;
      const int socket = pusher.socket->socket();
      if (pusher.sent < request.size()) {
        const ssize_t n =
            ::send(socket, request.data() + pusher.sent, request.size() - pusher.sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) pusher.sent += static_cast<std::size_t>(n);
        continue;
      }
      const ssize_t n = ::recv(socket, received.data(), received.size(), MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        return check.fail("the emulator closed a connection that sent whole bodies");
      }
      if (n < 0) continue;
      pusher.reply.append(received.data(), static_cast<std::size_t>(n));
      if (!wholeReply(pusher.reply)) continue;
      if (!pusher.reply.starts_with("HTTP/1.1 400")) {
        return check.fail("a whole body was answered " + pusher.reply.substr(0, pusher.reply.find('\r')));
      }
      pusher.answered = true;
      ++answered;
      pusher.sent = 0;
      pusher.reply.clear();
    }
    if (all && !counted) {
      counted = true;
      ++ready;
    }
    if (!counted && std::chrono::steady_clock::now() >= limit) {
      return check.fail("the whole bodies were not each answered in time");
    }
  }
}

// What the held bodies do not hold yet: the whole memory budget (the small ones fill it), and in files the
// large ones past a connection's share.
std::string heldBodiesMissing(const tellovant::emulator::HttpServer::Usage& usage) {
  const std::string filled = atLeast("the memory held at most", double(usage.memoryPeak),
                                     double(kDefaults.maxBufferMemory - kDefaults.connectionBufferBytes), true);
  if (!filled.empty()) return filled;
  return atLeast("the bytes held in files", double(usage.spooled),
                 double(kLargeHolders * (kDefaults.maxRequestBytes - kDefaults.connectionBufferBytes)), true);
}

// The id of a finished media of kMediaBytes on `server`.
std::string media(EmulatorServer& server) {
  server.uploads().setNotReadyAnswers(0);
  const std::string owner = tellovant::test_support::signInNewUser(server.state());
  const auto id = server.uploads().create(kMediaBytes, {{"app", EmulatorServer::kDefaultAppId}, {"owner", owner}});
  const std::string part(1024 * 1024, 'm');
  auto append = server.uploads().beginAppend(id, 0);
  append.write("\xff\xd8\xff", 3);
  for (std::size_t at = 3; at < kMediaBytes; at += part.size()) {
    append.write(part.data(), std::min(part.size(), kMediaBytes - at));
  }
  append.end();
  server.uploads().checkReadiness(id);
  return id;
}

}  // namespace

int main(int argc, char** argv) {
  const double budgetMiB = static_cast<double>(kDefaults.maxBufferMemory) / kMiB;
  std::vector<AbusedSide> sides;

  sides.push_back(bodyHolders("silent-bodies", "silent bodies ratio abused/idle", kSilentHolders, [](int thread) {
    return thread % 2 == 0 ? head(kDefaults.maxRequestBytes)
                           : "POST /sdk HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-thrift\r\n"
                             "Transfer-Encoding: chunked\r\n\r\n";
  }));
  sides.push_back(bodyHolders(
      "expect-holders", "expect holders ratio abused/idle", kExpectHolders,
      [](int) { return head(kDefaults.connectionBufferBytes, "Expect: 100-continue\r\n"); },
      "HTTP/1.1 100 Continue\r\n\r\n"));

  auto held = std::make_shared<AbuseCheck>();
  sides.push_back({"held-bodies", "held bodies ratio abused/idle",
                   [held](EmulatorServer& s) {
                     // Ten threads of small bodies, one of large ones.
                     auto abuse = startHolding(s, 11, *held, [held](int port, const auto& stop, int i, auto& ready) {
                       if (i < 10) return hold(port, stop, kSmallHolders / 10, echoOf(kDefaults.connectionBufferBytes), 1,
                                               "", ready, *held);
                       hold(port, stop, kLargeHolders, echoOf(kDefaults.maxRequestBytes), 1, "", ready, *held);
                     });
                     // The calls are timed once the emulator has read what the holders sent.
                     if (!waitFor([&] { return heldBodiesMissing(s.usage()).empty(); })) {
                       held->fail(heldBodiesMissing(s.usage()));
                     } else if (!settled()) {
                       held->fail("the emulator was still busy with the held bodies");
                     }
                     return abuse;
                   },
                   true, budgetMiB + kMarginMiB, checked(held, [](const auto&, const auto& usage) {
                     return heldBodiesMissing(usage);
                   })});

  auto readers = std::make_shared<AbuseCheck>();
  sides.push_back({"media-readers", "media readers ratio abused/idle",
                   [readers](EmulatorServer& s) {
                     static std::map<EmulatorServer*, std::string> made;
                     if (!made.count(&s)) made[&s] = media(s);
                     const std::string get = "GET /media/" + made[&s] + ".jpg HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
                     auto abuse = startHolding(s, 1, *readers, [readers, get](int port, const auto& stop, int, auto& ready) {
                       hold(port, stop, kMediaReaders, get, 0, "HTTP/1.1 200", ready, *readers, kSmallReceiveBuffer);
                     });
                     if (!waitFor([&] { return s.usage().fileReplies == kMediaReaders; })) {
                       readers->fail("the media were not all being sent");
                     }
                     return abuse;
                   },
                   true, kMarginMiB, checked(readers, [](const auto&, const auto& usage) {
                     return atLeast("media being sent", double(usage.fileReplies), kMediaReaders);
                   })});

  auto replies = std::make_shared<AbuseCheck>();
  sides.push_back({"slow-reply-readers", "slow reply readers ratio abused/idle",
                   [replies](EmulatorServer& s) {
                     auto abuse = startHolding(s, 5, *replies, [replies](int port, const auto& stop, int, auto& ready) {
                       hold(port, stop, kReplyReaders / 5, echoOf(kDefaults.maxRequestBytes - 1024), 0, "HTTP/1.1 200",
                            ready, *replies, kSmallReceiveBuffer);
                     });
                     if (!waitFor([&] { return s.usage().fileReplies == kReplyReaders; })) {
                       replies->fail("the replies were not all being sent from files");
                     }
                     return abuse;
                   },
                   true, budgetMiB + kMarginMiB, checked(replies, [](const auto&, const auto& usage) {
                     return atLeast("replies being sent from files", double(usage.fileReplies), kReplyReaders);
                   })});
  // The body bytes the emulator had read, and the whole bodies the pushers had had answered, when the
  // calls began; those answered in all.
  auto readAtCalls = std::make_shared<std::atomic<std::uint64_t>>(0);
  auto answeredAtCalls = std::make_shared<std::atomic<std::uint64_t>>(0);
  auto answered = std::make_shared<std::atomic<std::uint64_t>>(0);
  auto pushing = std::make_shared<AbuseCheck>();
  sides.push_back({"whole-bodies", "whole bodies ratio abused/idle",
                   [readAtCalls, answeredAtCalls, answered, pushing](EmulatorServer& s) {
                     const std::string request =
                         head(kDefaults.maxRequestBytes) + std::string(kDefaults.maxRequestBytes, 'x');
                     auto abuse = startHolding(s, kPusherThreads, *pushing, [=](int port, const auto& stop, int, auto& ready) {
                       pushBodies(port, stop, kBodyPushers / kPusherThreads, request, ready, *answered, *pushing);
                     });
                     *readAtCalls = s.usage().bodyBytes;
                     *answeredAtCalls = answered->load();
                     return abuse;
                   },
                   true, budgetMiB + kMarginMiB,
                   [readAtCalls, answeredAtCalls, answered, pushing](EmulatorServer& s) -> std::string {
                     const std::uint64_t readInCalls = s.usage().bodyBytes - *readAtCalls;
                     // A pusher sends a body only once the one before is answered, so at most one body
                     // each (kBodyPushers in all) can have been under way, in the sockets or in the
                     // emulator, when the calls began: more answered since then are bodies the pushers
                     // began after, so they went on sending rather than leaving bytes behind.
                     waitFor([&] { return *answered - *answeredAtCalls > kBodyPushers || !pushing->why().empty(); });
                     if (const std::string why = pushing->why(); !why.empty()) return why;
                     // The emulator went on reading the bodies while the calls were timed.
                     const std::string read =
                         atLeast("the body bytes read while the calls were timed", double(readInCalls), kMiB, true);
                     if (!read.empty()) return read;
                     return atLeast("the whole bodies answered since the calls began (one each may have been under way)",
                                    double(*answered - *answeredAtCalls), kBodyPushers + 1);
                   }});
  return runAbuseBenchmarks(argc, argv, 15, sides);
}
