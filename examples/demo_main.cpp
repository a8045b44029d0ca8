// The sample host app: opens a session with the API through the library's communication layer and
// shows what the server granted, then makes a call in that session.
//
//   tellovant-demo http://127.0.0.1:PORT     (the base URL tellovant-emulator prints)
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "examples/demo_platform.h"
#include "sdk/internal/core/communication/core_session_repo_holder.h"
#include "sdk/internal/core/communication/thrifty_communication_layer.h"
#include "sdk/internal/core/exception/throwable.h"
#include "sdk/internal/core/network/olvex_configuration_provider.h"
#include "sdk/internal/core/repository/core_session_repo.h"
#include "sdk/usermanagement/private_user.h"

namespace {

namespace core = tellovant::sdk::internal::core;
using core::communication::CoreSessionRepoHolder;
using core::communication::ThriftyCommunicationLayer;
using tellovant::demo::await;

// "http://127.0.0.1:PORT" -> "127.0.0.1:PORT/sdk".
std::optional<std::string> sdkHostOf(std::string url) {
  const std::string scheme = "http://";
  if (url.rfind(scheme, 0) != 0) return std::nullopt;
  url.erase(0, scheme.size());
  while (!url.empty() && url.back() == '/') url.pop_back();
  if (url.empty()) return std::nullopt;
  return url + std::string(core::network::OlvexConfigurationProvider::PATH);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !sdkHostOf(argv[1])) {
    std::cerr << "usage: tellovant-demo http://HOST:PORT   (the URL tellovant-emulator prints)\n";
    return 2;
  }
  const std::string host = *sdkHostOf(argv[1]);
  const std::string appId = "emulator-app";

  // The host's side: storage, network, device facts; the client factory sends every call to the local
  // emulator.
  auto storage = std::make_shared<tellovant::demo::MemoryStorage>();
  auto superProperties = std::make_shared<tellovant::demo::DemoSuperProperties>();
  auto factory = tellovant::demo::localClientFactory(host, storage, superProperties);

  // The library's communication layer over them.
  auto session = std::make_shared<core::repository::CoreSessionRepo>();
  session->setAppId(core::AppId(appId));
  auto holder = std::make_shared<CoreSessionRepoHolder>();
  holder->setProvider(CoreSessionRepoHolder::RepoProvider::of([session] { return session; }));
  auto communication = std::make_shared<ThriftyCommunicationLayer>(factory, holder);

  try {
    auto request = std::make_shared<tellovant::sdk::usermanagement::AuthRequest>();
    request->setAppId(appId);
    request->setSuperProperties(superProperties);
    auto answer = await(communication->authenticateSdk(request));
    session->setSessionId(answer->getSessionId());
    session->setServerTime(answer->getServerTime());
    session->setMediaUploadSettings(answer->getMediaUploadSettings());
    session->setApplicationInfo(answer->getApplicationInfo());

    std::cout << "Authenticated with " << host << "\n";
    // A session id is a credential: show only enough of it to tell sessions apart.
    const std::string sessionId = answer->getSessionId().value_or("");
    std::cout << "  session:      " << (sessionId.empty() ? "(none)" : sessionId.substr(0, 4) + "...")
              << "\n";
    std::cout << "  server time:  " << answer->getServerTime() << "\n";
    // The user's id only: the password the server issued stays inside the library.
    if (const auto& user = answer->getPrivateUser()) {
      std::cout << "  user id:      " << user->getId().value_or("(none)") << "\n";
    }
    if (const auto& info = answer->getApplicationInfo()) {
      std::cout << "  application:  " << info->getAppName().value_or("(unnamed)") << "\n";
    }
    if (const auto& upload = answer->getMediaUploadSettings()) {
      std::cout << "  media upload: " << upload->getUploadUrl().value_or("(none)") << ", up to "
                << upload->getUploadFileSizeLimit() << " bytes\n";
    }

    // A call in the new session: the device's session properties, as a language change sends them.
    await(communication->updateSession(superProperties));
    std::cout << "Session properties updated for " << superProperties->getAppName().value_or("") << "\n";
  } catch (...) {
    std::cerr << "tellovant-demo: " << core::exception::toStringOf(std::current_exception()) << "\n";
    return 1;
  }
  return 0;
}
