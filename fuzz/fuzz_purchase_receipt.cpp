// The emulator's receipt format, which arrives as request bytes: a receipt is either refused with
// InvalidIAPReceipt or parsed into transactions that survive being written and parsed again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "emulator/src/purchase_store.h"

namespace {

bool same(const tellovant::emulator::ReceiptTransaction& a, const tellovant::emulator::ReceiptTransaction& b) {
  return a.transactionId == b.transactionId && a.productId == b.productId && a.purchaseDate == b.purchaseDate &&
         a.quantity == b.quantity;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tellovant::emulator;
  std::vector<ReceiptTransaction> transactions;
  try {
    transactions = parseReceipt(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const olvex::THErrors& errors) {
    if (errors.errors.size() != 1 || errors.errors[0].errorCode != olvex::THErrorCode::InvalidIAPReceipt) std::abort();
    return 0;
  }
  const auto again = parseReceipt(makeReceipt(transactions));
  if (again.size() != transactions.size()) std::abort();
  for (size_t i = 0; i < again.size(); ++i) {
    if (!same(again[i], transactions[i])) std::abort();
  }
  return 0;
}
