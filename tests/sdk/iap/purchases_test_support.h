// Doubles for the purchase tests: a communication layer that answers receipt validations from a
// script and records what each call sent, and a purchase collector that records its calls.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sdk/internal/core/purchase_data_collector.h"
#include "sdk/internal/generated/thrifty/th_receipt.h"
#include "tests/support/stub_communication_layer.h"

namespace tellovant::sdk::iap::testing {

namespace thrifty = internal::generated::thrifty;

inline thrifty::THReceiptItem item(std::optional<std::string> productId, std::optional<std::string> transactionId,
                                   std::optional<int64_t> purchaseDate = std::nullopt,
                                   std::optional<int64_t> isValid = std::nullopt) {
  thrifty::THReceiptItem made;
  made.productID = std::move(productId);
  made.transactionID = std::move(transactionId);
  made.purchaseDate = purchaseDate;
  made.quantity = 1;
  made.isValid = isValid;
  return made;
}

inline thrifty::THReceipt receipt(std::optional<std::vector<thrifty::THReceiptItem>> items,
                                  std::optional<std::string> checkpoint) {
  thrifty::THReceipt made;
  made.items = std::move(items);
  made.checkpoint = std::move(checkpoint);
  return made;
}

// Answers each validation with the next scripted reply (a receipt or an error); records the receipt
// bytes, signature and checkpoint of every call. Thread-safe.
class ValidationLayer final : public test_support::StubCommunicationLayer {
 public:
  struct Sent {
    Bytes receipt;
    Bytes signature;
    OptionalText checkpoint;
  };

  void answer(thrifty::THReceipt reply) {
    std::lock_guard guard(lock_);
    replies_.push_back(Reply{std::move(reply), nullptr});
  }
  void fail(std::exception_ptr error) {
    std::lock_guard guard(lock_);
    replies_.push_back(Reply{{}, std::move(error)});
  }

  Observable<thrifty::THReceipt> validatePurchaseReceipts(Bytes receiptData, Bytes receiptSignatureData,
                                                          OptionalText checkpoint) override {
    std::lock_guard guard(lock_);
    sent_.push_back({std::move(receiptData), std::move(receiptSignatureData), std::move(checkpoint)});
    if (replies_.empty()) return unstubbed<thrifty::THReceipt>("validatePurchaseReceipts");
    Reply reply = std::move(replies_.front());
    replies_.pop_front();
    if (reply.error) return Observable<thrifty::THReceipt>::error(reply.error);
    return Observable<thrifty::THReceipt>::just(std::move(reply.receipt));
  }

  std::vector<Sent> sent() const {
    std::lock_guard guard(lock_);
    return sent_;
  }

 private:
  struct Reply {
    thrifty::THReceipt receipt;
    std::exception_ptr error;
  };
  mutable std::mutex lock_;
  std::deque<Reply> replies_;
  std::vector<Sent> sent_;
};

// Records the order of its calls.
class RecordingCollector final : public internal::core::PurchaseDataCollector {
 public:
  void startPurchaseInterceptor() override { calls.push_back("startPurchaseInterceptor"); }
  void readPurchaseHistory() override { calls.push_back("readPurchaseHistory"); }
  std::vector<std::string> calls;
};

}  // namespace tellovant::sdk::iap::testing
