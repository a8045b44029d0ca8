// Feeds arbitrary bytes to the emulator's API endpoint as the body of a POST "/sdk", with the world
// behind it: the app with a signed-in user who has a friend and an identity, so that calls reach
// the handlers. The 32 bytes "SSSS...S" stand for that user's session id wherever they appear, so
// mutated calls keep a valid session. Each input gets a world of its own, so that a finding replays
// alone. The endpoint must answer every input without a crash, a leak or undefined behaviour, and
// without throwing.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "emulator/src/emulator_server.h"

namespace {

using namespace tellovant::emulator;

constexpr std::string_view kSessionPlaceholder = "SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS";

struct World {
  World()
      : state([] { return std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)); },
              std::chrono::hours(1)),
        stores(state),
        log(64),
        endpoint(state, stores, faults, log) {
    AppConfig app;
    app.appId = EmulatorServer::kDefaultAppId;
    state.addApp(app);
    olvex::THSdkAuthRequest request;
    request.__set_appId(EmulatorServer::kDefaultAppId);
    const olvex::THSdkAuthResponse auth = state.authenticate(request);
    sessionId = auth.sessionId;
    const UserCredentials other = state.createUser(EmulatorServer::kDefaultAppId);
    state.makeFriends(auth.user.id, other.userId);
    olvex::THIdentity identity;
    identity.__set_provider("facebook");
    identity.__set_providerId("fb-1");
    identity.__set_accessToken("token");
    state.addIdentityById(other.userId, identity);
  }

  EmulatorState state;
  FeatureStores stores;
  FaultSwitches faults;
  RequestLog log;
  SdkEndpoint endpoint;
  std::string sessionId;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World w;
  std::string body(reinterpret_cast<const char*>(data), size);
  for (auto at = body.find(kSessionPlaceholder); at != std::string::npos; at = body.find(kSessionPlaceholder, at)) {
    body.replace(at, kSessionPlaceholder.size(), w.sessionId);
  }
  w.endpoint.handle({{"Content-Type", SdkEndpoint::kContentType}}, std::move(body));
  return 0;
}
