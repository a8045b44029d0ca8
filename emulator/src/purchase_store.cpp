/*
 * Turns receipt text into checked transactions and remembers, per app, which transaction ids each
 * checkpoint covers. Both service methods check the session first, then parse, and validateIAP
 * takes the mutex only after that. A checkpoint's id set is never changed once stored: new
 * transactions lead to a new set under a new checkpoint, so older checkpoints keep giving the same
 * answers.
 */
#include "emulator/src/purchase_store.h"

#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "emulator/src/api_error.h"
#include "emulator/src/random_token.h"

namespace tellovant::emulator {

namespace {

using Json = nlohmann::json;

// Builds the exception for the caller to throw. The callers pass a position, a field name or a
// fixed phrase as the reason, never a value from the receipt; keep it so when adding checks.
olvex::THErrors invalidReceipt(const std::string& why) {
  return apiError(olvex::THErrorCode::InvalidIAPReceipt, "Invalid receipt: " + why);
}

// The receipt's JSON; anything nested deeper than a transaction's fields is refused while parsing, so
// no input builds deep structures.
Json parseJson(std::string_view receipt) {
  constexpr int kFieldDepth = 2;  // array, transaction object, field value
  // The parser reports depth 0 for the outer array, 1 for a transaction and 2 for a container
  // inside one. So [{"productId":[1]}] is refused when the inner array opens, before it is built.
  const auto shallow = [](int depth, Json::parse_event_t event, Json&) {
    if (depth >= kFieldDepth &&
        (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)) {
      throw invalidReceipt("a transaction field holds a nested value");
    }
    return true;
  };
  // Only the library's own exceptions are turned into "not JSON"; the THErrors thrown by the
  // callback passes through with its own message. Empty text also ends up here, as a parse error.
  try {
    return Json::parse(receipt.begin(), receipt.end(), shallow);
  } catch (const Json::exception&) {
    throw invalidReceipt("not JSON");
  }
}

std::string requiredText(const Json& transaction, const char* name, size_t position) {
  const auto found = transaction.find(name);
  // The end check must come first, since the later tests dereference the iterator. A number such
  // as 42 counts as missing, because only non-empty strings pass.
  if (found == transaction.end() || !found->is_string() || found->get_ref<const std::string&>().empty()) {
    throw invalidReceipt(std::string("transaction ") + std::to_string(position) + " has no " + name);
  }
  return found->get<std::string>();
}

// The fallback applies only to an absent field. A field that is present as null, "3" or 2.0 is
// refused, as none of these is stored as an integer.
int64_t optionalInteger(const Json& transaction, const char* name, int64_t fallback, size_t position) {
  const auto found = transaction.find(name);
  if (found == transaction.end()) return fallback;
  if (!found->is_number_integer()) {
    throw invalidReceipt(std::string("transaction ") + std::to_string(position) + " has a " + name +
                         " that is no integer");
  }
  return found->get<int64_t>();
}

std::string isoDate(int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm utc{};
  // gmtime_r fails when the year does not fit its field; the plain number of seconds is then
  // returned instead. Normally 86400 gives 1970-01-02T00:00:00Z.
  if (gmtime_r(&time, &utc) == nullptr) return std::to_string(seconds);
  char text[32];
  const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return length == 0 ? std::to_string(seconds) : std::string(text, length);
}

}  // namespace

std::vector<ReceiptTransaction> parseReceipt(std::string_view receipt) {
  const Json json = parseJson(receipt);
  if (!json.is_array()) throw invalidReceipt("not a list of transactions");
  std::vector<ReceiptTransaction> transactions;
  std::set<std::string> seen;
  // One bad transaction refuses the whole receipt, so callers never see a partial list. Positions
  // in messages count from 0.
  for (size_t i = 0; i < json.size(); ++i) {
    const Json& entry = json[i];
    if (!entry.is_object()) throw invalidReceipt("transaction " + std::to_string(i) + " is not an object");
    // Braces evaluate their parts from left to right, so an entry lacking both ids is reported for
    // its transactionId.
    ReceiptTransaction transaction{requiredText(entry, "transactionId", i), requiredText(entry, "productId", i),
                                   optionalInteger(entry, "purchaseDate", 0, i),
                                   optionalInteger(entry, "quantity", 1, i)};
    if (transaction.quantity < 1) throw invalidReceipt("transaction " + std::to_string(i) + " has no quantity");
    // Must run before the move below, which would leave the id empty; the set keeps its own copy.
    if (!seen.insert(transaction.transactionId).second) {
      throw invalidReceipt("transaction " + std::to_string(i) + " repeats an earlier transaction id");
    }
    transactions.push_back(std::move(transaction));
  }
  return transactions;
}

std::string makeReceipt(const std::vector<ReceiptTransaction>& transactions) {
  // Starting from an array makes an empty list come out as [] and not null, which parseReceipt
  // would refuse.
  Json json = Json::array();
  for (const auto& transaction : transactions) {
    json.push_back({{"transactionId", transaction.transactionId},
                    {"productId", transaction.productId},
                    {"purchaseDate", transaction.purchaseDate},
                    {"quantity", transaction.quantity}});
  }
  // dump throws if a text is not valid UTF-8.
  return json.dump();
}

std::vector<olvex::THReceiptOld> PurchaseStore::parseIAP(const std::string& sessionId, const std::string& receipt) {
  // Called for its exception alone; a bad session is reported before any fault in the receipt.
  state_.requireSession(sessionId);
  std::vector<olvex::THReceiptOld> result;
  for (const auto& transaction : parseReceipt(receipt)) {
    olvex::THReceiptOld old;
    old.__set_productID(transaction.productId);
    old.__set_transactionID(transaction.transactionId);
    // The receipt format has one id and one date per transaction, so the original fields repeat
    // them.
    old.__set_originalTransactionID(transaction.transactionId);
    old.__set_purchaseDate(isoDate(transaction.purchaseDate));
    old.__set_originalTransactionDate(isoDate(transaction.purchaseDate));
    old.__set_quantity(transaction.quantity);
    result.push_back(std::move(old));
  }
  return result;
}

olvex::THReceipt PurchaseStore::validateIAP(const std::string& sessionId, const std::string& receipt,
                                            const std::string&, const std::string& checkpoint) {
  const SessionInfo session = state_.requireSession(sessionId);
  const auto transactions = parseReceipt(receipt);
  olvex::THReceipt result;
  std::vector<olvex::THReceiptItem> items;
  std::lock_guard lock(mutex_);
  // Creates an empty entry on an app's first validation; coveredBy answers the same for an empty
  // entry as for none.
  auto& issued = checkpoints_[session.appId];
  // Starts as an empty set rather than a null pointer, because it is dereferenced below even
  // without a checkpoint.
  Covered covered = std::make_shared<const std::set<std::string>>();
  if (!checkpoint.empty()) {
    const auto found = issued.find(checkpoint);
    if (found == issued.end()) throw invalidReceipt("unknown checkpoint");
    covered = found->second;
  }
  // Works on a copy so that the given checkpoint stays usable. If A covers t1 and t2, a receipt
  // with t1, t2 and t3 returns t3 and a new checkpoint B covering all three; sending A again
  // returns t3 again.
  auto nowCovered = std::make_shared<std::set<std::string>>(*covered);
  for (const auto& transaction : transactions) {
    if (covered->count(transaction.transactionId) != 0) continue;
    olvex::THReceiptItem item;
    item.__set_productID(transaction.productId);
    item.__set_transactionID(transaction.transactionId);
    item.__set_purchaseDate(transaction.purchaseDate);
    item.__set_quantity(transaction.quantity);
    item.__set_isValid(1);
    items.push_back(std::move(item));
    nowCovered->insert(transaction.transactionId);
  }
  std::string next = checkpoint;
  // An empty receipt without a checkpoint still gets a new one, covering nothing. With a known
  // checkpoint and no new items, that checkpoint is returned and the copied set is dropped.
  if (!items.empty() || checkpoint.empty()) {
    next = "cp-" + randomToken();
    issued.emplace(next, std::move(nowCovered));
  }
  result.__set_items(std::move(items));
  result.__set_checkpoint(std::move(next));
  return result;
}

// Uses find, as operator[] would add entries and is not allowed on a const map. The set is
// returned as a copy, made while the lock is held.
std::set<std::string> PurchaseStore::coveredBy(const std::string& appId, const std::string& checkpoint) const {
  std::lock_guard lock(mutex_);
  const auto app = checkpoints_.find(appId);
  if (app == checkpoints_.end()) return {};
  const auto found = app->second.find(checkpoint);
  return found == app->second.end() ? std::set<std::string>{} : *found->second;
}

bool PurchaseStore::wasValidated(const std::string& appId, const std::string& transactionId) const {
  std::lock_guard lock(mutex_);
  const auto app = checkpoints_.find(appId);
  if (app == checkpoints_.end()) return false;
  // Looks through all of the app's checkpoints, because an id may be covered by one and not by
  // another.
  for (const auto& [checkpoint, covered] : app->second) {
    if (covered->count(transactionId)) return true;
  }
  return false;
}

}  // namespace tellovant::emulator
