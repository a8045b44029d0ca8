// The emulator's purchase receipts. A receipt is the emulator's own format: a JSON array of the app's
// transactions, each an object with "transactionId" and "productId" (non-empty texts), and optionally
// "purchaseDate" (whole seconds since 1970, default 0) and "quantity" (at least 1, default 1); tests
// build one with makeReceipt. Validation answers the transactions that are newer than the checkpoint
// it is given, with a new checkpoint that covers them. Checkpoints are kept per app
// (a receipt belongs to the device's store account, not to one user of the app). Thread-safe; it takes
// the state's lock only to check a session, never while holding its own. Receipts are secrets of the
// user: no message repeats them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/src/emulator_state.h"
#include "olvex_types.h"

namespace tellovant::emulator {

// One transaction of a receipt.
struct ReceiptTransaction {
  std::string transactionId;
  std::string productId;
  int64_t purchaseDate = 0;
  int64_t quantity = 1;
};

// The transactions of a receipt, in its order. Throws THErrors InvalidIAPReceipt for text that is not
// such an array, for a transaction without a transaction id or product id, with a field of the wrong
// type or a quantity below 1, and for a transaction id that appears twice.
std::vector<ReceiptTransaction> parseReceipt(std::string_view receipt);
// The receipt text of these transactions.
std::string makeReceipt(const std::vector<ReceiptTransaction>& transactions);

class PurchaseStore {
 public:
  // `state` must outlive the store.
  explicit PurchaseStore(EmulatorState& state) : state_(state) {}
  PurchaseStore(const PurchaseStore&) = delete;
  PurchaseStore& operator=(const PurchaseStore&) = delete;

  // Both first check the session as EmulatorState::requireSession does, then parse the receipt as
  // parseReceipt does.
  //
  // Every transaction of the receipt in the older flat form (the date as ISO 8601 UTC text).
  std::vector<olvex::THReceiptOld> parseIAP(const std::string& sessionId, const std::string& receipt);
  // The transactions not covered by `checkpoint` (every one for an empty checkpoint), in receipt
  // order, each valid (isValid 1), with a checkpoint covering the receipt: a new one when there were
  // such transactions or no checkpoint was given, else the given one. The signature is not checked.
  // Throws InvalidIAPReceipt for a checkpoint this app never issued.
  olvex::THReceipt validateIAP(const std::string& sessionId, const std::string& receipt, const std::string& signature,
                               const std::string& checkpoint);

  // Control helper for tests; checks no session: the transaction ids the app's checkpoint covers,
  // empty for an unknown one.
  std::set<std::string> coveredBy(const std::string& appId, const std::string& checkpoint) const;
  // Control helper; checks no session: whether a validation for the app covered `transactionId`.
  bool wasValidated(const std::string& appId, const std::string& transactionId) const;

 private:
  using Covered = std::shared_ptr<const std::set<std::string>>;

  EmulatorState& state_;
  mutable std::mutex mutex_;
  std::map<std::string, std::map<std::string, Covered>> checkpoints_;  // app id -> checkpoint -> covered ids
};

}  // namespace tellovant::emulator
