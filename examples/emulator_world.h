// The sample walk's world made of the local emulator: the API server (with the push service it
// delivers to), two people who already use the app, and the App Store's receipts in the emulator's
// receipt format. Runs the emulator in this process.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "emulator/src/emulator_server.h"
#include "examples/sample_walk.h"

namespace tellovant::sample {

class EmulatorWorld final : public SampleWorld {
 public:
  static constexpr const char* kAppId = "sample-app";

  // The emulator listening on `host`:`port` (port 0: a free one) and serving the sample app with
  // automatic purchase tracking on. Starts it; raises std::runtime_error when it cannot listen.
  EmulatorWorld(const std::string& host, int port);

  emulator::EmulatorServer& server() { return server_; }
  // Libraries to load after the app's own in every app life (for a test pointing the library at a
  // server it started itself).
  void setExtraLibraries(std::vector<hostkit::LibraryImage> libraries) { extraLibraries_ = std::move(libraries); }

  std::string serverDescription() const override;
  std::string appId() const override { return kAppId; }
  std::vector<hostkit::LibraryImage> extraLibraries() const override { return extraLibraries_; }
  std::vector<Person> friendsOnTheApp() override;
  std::string receiptOf(const std::vector<Purchase>& purchases) const override;
  bool hasPushDevice(const std::string& userId) override;
  std::optional<hostkit::NotificationPayload> lastPushTo(const std::string& userId) override;
  bool purchaseValidated(const std::string& transactionId) override;
  std::vector<std::string> analyticsEventsOf(const std::string& userId) override;
  std::set<std::string> sessionLanguagesOf(const std::string& userId) override;

 private:
  Person person(const std::string& displayName);

  emulator::EmulatorServer server_;
  std::vector<hostkit::LibraryImage> extraLibraries_;
};

}  // namespace tellovant::sample
