// A normal call while 2 signed-in clients each make uploads of 100 MiB and send them whole in parts of
// 1 MiB, one after another, against one on an idle emulator. An upload's bytes go to its file as they
// arrive, so the emulator's memory does not grow with them; the "rss_growth_MiB" counter shows how far the
// process's memory rose during the abuse. Each client makes 3 uploads per run, before the calls. The
// last line is the ratio of the call's median time under the abuse to that on the idle emulator.
#include "bench/abusive_clients.h"
#include "tests/support/started_emulator.h"

namespace {

using namespace tellovant::bench;

constexpr std::size_t kUploadBytes = 100 * 1024 * 1024;
constexpr std::size_t kPartBytes = 1024 * 1024;
constexpr int kUploadsPerClient = 3;

std::string base64(const std::string& text) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  for (std::size_t i = 0; i < text.size(); i += 3) {
    uint32_t bits = uint32_t(uint8_t(text[i])) << 16;
    if (i + 1 < text.size()) bits |= uint32_t(uint8_t(text[i + 1])) << 8;
    if (i + 2 < text.size()) bits |= uint8_t(text[i + 2]);
    for (std::size_t k = 0; k < 4; ++k) encoded += i + k <= text.size() ? kDigits[(bits >> (18 - 6 * k)) & 63] : '=';
  }
  return encoded;
}

// The reply to `request`, sent on a new connection from the abusers' address.
std::string roundTrip(int port, const std::string& request) {
  RawClient socket(port, kAbuserAddress);
  return socket.send(request) ? receiveAll(socket) : std::string();
}

// Makes an upload of kUploadBytes for `owner` and sends it whole in parts of kPartBytes, as the SDK's
// uploader does; whether it was taken whole.
bool upload(int port, const std::atomic<bool>& stop, const std::string& owner) {
  const std::string created = roundTrip(
      port, "POST /files/ HTTP/1.1\r\nHost: 127.0.0.1\r\nTus-Resumable: 1.0.0\r\nConnection: close\r\n"
            "Content-Length: 0\r\nUpload-Length: " + std::to_string(kUploadBytes) + "\r\nUpload-Metadata: app " +
            base64(tellovant::emulator::EmulatorServer::kDefaultAppId) + ",owner " + base64(owner) + "\r\n\r\n");
  const auto at = created.find("Location: ");
  if (!created.starts_with("HTTP/1.1 201") || at == std::string::npos) return false;
  const std::string location = created.substr(at + 10, created.find("\r\n", at) - at - 10);
  static const std::string part(kPartBytes, 'u');
  for (std::size_t offset = 0; offset < kUploadBytes; offset += kPartBytes) {
    if (stop) return false;
    const std::string reply = roundTrip(
        port, "PATCH " + location + " HTTP/1.1\r\nHost: 127.0.0.1\r\nTus-Resumable: 1.0.0\r\nConnection: close\r\n"
              "Upload-Offset: " + std::to_string(offset) + "\r\nContent-Type: application/offset+octet-stream\r\n"
              "Content-Length: " + std::to_string(kPartBytes) + "\r\n\r\n" + part);
    if (!reply.starts_with("HTTP/1.1 204")) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Every upload the clients make must be taken whole: the budget makes room for each.
  std::atomic<int> refused{0};
  const int status = runAbuseBenchmark(
      argc, argv, "uploads ratio abused/idle", 5, [&refused](tellovant::emulator::EmulatorServer& s) {
        auto done = std::make_shared<std::atomic<int>>(0);
        auto abuse = std::make_unique<Abuse>(s.port(), 2, [&s, &refused, done](int port, const std::atomic<bool>& stop) {
          const std::string owner = tellovant::test_support::signInNewUser(s.state());
          for (int i = 0; i < kUploadsPerClient && !stop; ++i) refused += upload(port, stop, owner) ? 0 : 1;
          ++*done;
          while (!stop) pause(stop, 100ms);
        });
        // The normal calls come once the uploads are in.
        const auto deadline = std::chrono::steady_clock::now() + kAbuseTimeLimit;
        while (*done < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
        return abuse;
      },
      /*ratioTarget=*/false);
  if (refused > 0) std::fprintf(stderr, "%d uploads were not taken whole\n", refused.load());
  return refused > 0 ? 1 : status;
}
