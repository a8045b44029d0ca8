/*
 * Runs an emulator server as a member and answers the sample walk's questions by calling that
 * server's own state, notification, purchase and analytics objects directly. The constructor
 * registers the sample app and then starts the server. The people made here, and the later lookups
 * of purchases and analytics, all go by that one app id, while pushes and sessions are looked up
 * by user id alone.
 */
#include "examples/emulator_world.h"

#include <nlohmann/json.hpp>

#include "emulator/src/purchase_store.h"

namespace tellovant::sample {

namespace {

// Besides the sample app, the emulator serves its default app, the one a developer's own first app
// uses against the emulator that ./do demo --keep leaves running.
emulator::EmulatorServer::Options optionsFor(const std::string& host, int port) {
  emulator::EmulatorServer::Options options;
  options.host = host;
  options.port = port;
  return options;
}

}  // namespace

// The app is added before the start, so a client that connects at once already finds it.
EmulatorWorld::EmulatorWorld(const std::string& host, int port) : server_(optionsFor(host, port)) {
  emulator::AppConfig app;
  app.appId = kAppId;
  app.name = "Tellovant Sample";
  app.properties["track_purchases"] = "true";
  server_.state().addApp(app);
  server_.start();
}

std::string EmulatorWorld::serverDescription() const { return "the emulator at " + server_.baseUrl(); }

EmulatorWorld::Person EmulatorWorld::person(const std::string& displayName) {
  const auto user = server_.state().createUser(kAppId);
  olvex::THPrivateUser update;
  // The Thrift setter also marks the field as set, which a plain assignment to the member would
  // not do.
  update.__set_displayName(displayName);
  server_.state().updateUserById(user.userId, update);
  return {user.userId, displayName};
}

// The two are made friends with each other, not with the walk's own user. Each call creates two
// more users.
std::vector<SampleWorld::Person> EmulatorWorld::friendsOnTheApp() {
  const Person bo = person("Bo");
  const Person cy = person("Cy");
  server_.state().makeFriends(bo.userId, cy.userId);
  return {bo, cy};
}

std::string EmulatorWorld::receiptOf(const std::vector<Purchase>& purchases) const {
  std::vector<emulator::ReceiptTransaction> transactions;
  for (const auto& purchase : purchases) transactions.push_back({purchase.transactionId, purchase.productId});
  return emulator::makeReceipt(transactions);
}

bool EmulatorWorld::hasPushDevice(const std::string& userId) {
  return !server_.notifications().pushTargetsOf(userId).empty();
}

std::optional<hostkit::NotificationPayload> EmulatorWorld::lastPushTo(const std::string& userId) {
  const auto pushes = server_.notifications().deliveredPushes();
  // Searches from the back of the list: with pushes to A, B, A, asking for A gives the third. A
  // payload that is not valid JSON makes parse throw.
  for (auto push = pushes.rbegin(); push != pushes.rend(); ++push) {
    if (push->userId == userId) return nlohmann::json::parse(push->payload);
  }
  return std::nullopt;
}

bool EmulatorWorld::purchaseValidated(const std::string& transactionId) {
  return server_.purchases().wasValidated(kAppId, transactionId);
}

// Keeps the order and the repeats of the received events, so a caller can count how often a name
// came.
std::vector<std::string> EmulatorWorld::analyticsEventsOf(const std::string& userId) {
  std::vector<std::string> names;
  for (const auto& received : server_.analytics().eventsOf(kAppId, userId)) names.push_back(received.event.name);
  return names;
}

std::set<std::string> EmulatorWorld::sessionLanguagesOf(const std::string& userId) {
  std::set<std::string> languages;
  for (const auto& session : server_.state().sessionsOf(userId)) {
    // Sessions without properties or without a language are skipped, so the result may be empty;
    // two sessions in "en" give one entry.
    if (session.properties && session.properties->__isset.sdkLanguage) languages.insert(session.properties->sdkLanguage);
  }
  return languages;
}

}  // namespace tellovant::sample
