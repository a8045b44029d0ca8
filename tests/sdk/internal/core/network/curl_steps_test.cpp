// A transfer that ends while its name lookup still runs (its connect time-out, here) returns at once:
// the lookup is left to finish on its own thread. This program's own getaddrinfo holds the lookup of
// one name until the test lets it go, as a resolver that never answers would.
#include <dlfcn.h>
#include <netdb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <string>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/network/http_transport.h"

namespace {

constexpr const char* kHeldName = "held-lookup.invalid";

struct HeldLookups {
  std::mutex lock;
  std::condition_variable changed;
  int started = 0;        // guarded by lock
  bool released = false;  // guarded by lock
};

// Never destroyed: a resolver thread may still leave it after the test.
HeldLookups& held() {
  static auto& lookups = *new HeldLookups;
  return lookups;
}

}  // namespace

// Exported from the program (see tests/CMakeLists.txt), so that libcurl's resolver thread calls it.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
  if (node != nullptr && std::strcmp(node, kHeldName) == 0) {
    auto& lookups = held();
    std::unique_lock lock(lookups.lock);
    ++lookups.started;
    lookups.changed.notify_all();
    lookups.changed.wait(lock, [&] { return lookups.released; });
    return EAI_NONAME;
  }
  using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static const auto next = reinterpret_cast<Lookup>(::dlsym(RTLD_NEXT, "getaddrinfo"));
  return next(node, service, hints, result);
}

namespace curl_steps_test {

using namespace std::chrono_literals;
using tellovant::sdk::internal::core::exception::SocketTimeoutException;
using tellovant::sdk::internal::core::network::HttpTransport;

TEST(CurlStepsTest, ATransferEndedDuringItsNameLookupDoesNotWaitForTheLookup) {
  auto transport = HttpTransport::Builder(std::string(kHeldName) + "/sdk").setConnectionTimeout(200).build();
  transport->connect();
  auto outcome = std::async(std::launch::async, [&]() -> std::string {
    try {
      transport->write(reinterpret_cast<const uint8_t*>("x"), 1);
      transport->flush();
      return "answered";
    } catch (const SocketTimeoutException&) {
      return "timed out";
    } catch (const std::exception& error) {
      return error.what();
    }
  });
  const bool endedDuringTheLookup = outcome.wait_for(20s) == std::future_status::ready;
  auto& lookups = held();
  int started = 0;
  {
    std::lock_guard lock(lookups.lock);
    started = lookups.started;
    lookups.released = true;
  }
  lookups.changed.notify_all();
  EXPECT_EQ(started, 1) << "the lookup was not held";
  EXPECT_TRUE(endedDuringTheLookup) << "the transfer waited for the lookup";
  EXPECT_EQ(outcome.get(), "timed out");
}

}  // namespace curl_steps_test
