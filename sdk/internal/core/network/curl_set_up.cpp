/*
 * Runs curl_global_init through the one-time set-up and keeps its result, so later callers get the
 * same answer as the one that ran it.
 */
#include "sdk/internal/core/network/curl_set_up.h"

#include <curl/curl.h>

#include <atomic>

#include "sdk/internal/core/util/process_exit.h"

namespace tellovant::sdk::internal::core::network {

namespace {

// Constant-initialised and trivially destroyed: usable at any point of the exit.
constinit util::ProcessExit::OneTimeSetUp setUp;
std::atomic<CURLcode> setUpResult{CURLE_OK};

void setUpLibcurl() { setUpResult.store(curl_global_init(CURL_GLOBAL_DEFAULT)); }

}  // namespace

std::optional<std::string> CurlSetUp::ensure() {
  // Must come before the result is read: until the set-up has run, setUpResult still holds
  // CURLE_OK and would pass for success.
  if (const char* refusal = setUp.run(&setUpLibcurl)) return refusal;
  if (const CURLcode result = setUpResult.load(); result != CURLE_OK) {
    return "libcurl could not be initialised: " + std::string(curl_easy_strerror(result));
  }
  return std::nullopt;
}

}  // namespace tellovant::sdk::internal::core::network
