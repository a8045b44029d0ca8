// The API endpoint "/sdk" without its HTTP server: turns the headers and body of one POST into the
// reply to send. It reads the Thrift message header (strict or non-strict), checks the arguments
// before any generated code reads them (request_guard.h), records the request with its secrets
// masked, plays the armed fault if one matches, and otherwise runs the call through the generated
// processor, which echoes the name and sequence id as a Thrift server does. Bad input gets HTTP 400
// (no readable message) or a Thrift application exception (a readable header with bad arguments,
// an unknown function or a message type other than call). Thread-safe.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "OlvexService.h"
#include "emulator/src/emulator_state.h"
#include "emulator/src/fault_switches.h"
#include "emulator/src/feature_stores.h"
#include "emulator/src/olvex_handler.h"
#include "emulator/src/request_log.h"

namespace tellovant::emulator {

// What to answer to one POST.
struct SdkReply {
  int status = 200;
  std::string contentType;
  std::string body;
  // How long to hold the reply back before sending it.
  std::chrono::milliseconds delay{0};
};

class SdkEndpoint {
 public:
  static constexpr const char* kContentType = "application/x-thrift";

  // The collaborators must outlive the endpoint.
  SdkEndpoint(EmulatorState& state, FeatureStores& stores, FaultSwitches& faults, RequestLog& log);
  SdkEndpoint(const SdkEndpoint&) = delete;
  SdkEndpoint& operator=(const SdkEndpoint&) = delete;

  // The reply to a POST with these headers and this body.
  SdkReply handle(std::vector<std::pair<std::string, std::string>> headers, std::string body);

  // Whether replies carry strict message headers (the default, as a Thrift server writes them) or
  // non-strict ones.
  void setStrictReplies(bool strict) { strictReplies_ = strict; }
  bool strictReplies() const { return strictReplies_; }

  // Whether `function` takes a session id as its first argument.
  static bool carriesSession(const std::string& function);
  // Whether a Content-Type header value names the Thrift content the endpoint takes.
  static bool isThriftContentType(std::string_view value);

 private:
  std::string process(const std::string& body, const std::string& function, int32_t sequenceId, bool strict);

  FaultSwitches& faults_;
  RequestLog& log_;
  std::shared_ptr<OlvexHandler> handler_;
  olvex::OlvexServiceProcessor processor_;
  std::atomic<bool> strictReplies_{true};
};

}  // namespace tellovant::emulator
