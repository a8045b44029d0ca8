// The sample app's walk through the library: one app on a device (and a second install of it on
// another) uses every capability of the library through its public classes, as a user would, and
// says in a few lines per step what happened. The demo program runs it against a local emulator, and
// an integration test runs the same walk.
//
// The walk plays the device and its user: it launches the app, taps, buys, sends e-mail. What only the
// world around the device can do or see (the server's side, other people, the App Store's receipts,
// the push service) it asks of a SampleWorld.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "hostkit/application.h"
#include "hostkit/user_notification_center.h"

namespace tellovant::sample {

class SampleWorld {
 public:
  // Someone else who uses the app.
  struct Person {
    std::string userId;
    std::string displayName;
  };
  // A purchase in the App Store.
  struct Purchase {
    std::string transactionId;
    std::string productId;
  };

  virtual ~SampleWorld() = default;

  // Where the API server is, for the reader.
  virtual std::string serverDescription() const = 0;
  // The id of the app on the server, which the app's Info.plist holds.
  virtual std::string appId() const = 0;
  // Libraries the world loads into every app life after the app's own (none on a real device).
  virtual std::vector<hostkit::LibraryImage> extraLibraries() const = 0;

  // Two people who use the app and are friends of each other.
  virtual std::vector<Person> friendsOnTheApp() = 0;
  // The App Store's receipt of the device's account holding `purchases`.
  virtual std::string receiptOf(const std::vector<Purchase>& purchases) const = 0;

  // --- What the server saw --------------------------------------------------------------------------
  // Whether the user has a device registered for pushes.
  virtual bool hasPushDevice(const std::string& userId) = 0;
  // The payload of the last push the push service delivered to the user's devices; none when none.
  virtual std::optional<hostkit::NotificationPayload> lastPushTo(const std::string& userId) = 0;
  // Whether the server validated the App Store transaction.
  virtual bool purchaseValidated(const std::string& transactionId) = 0;
  // The names of the analytics events the server received from the user, each event once.
  virtual std::vector<std::string> analyticsEventsOf(const std::string& userId) = 0;
  // The languages the user's open sessions last told the server.
  virtual std::set<std::string> sessionLanguagesOf(const std::string& userId) = 0;
};

// Walks every capability on the main thread (hostkit::MainQueue::main(), bound to the caller), writing
// to `out`; installs live in folders below `folder`. Answers true when every step did what it should;
// stops at the first step that did not, saying why.
bool runSampleWalk(SampleWorld& world, const std::string& folder, std::ostream& out);

}  // namespace tellovant::sample
