// How automatic purchase tracking has App Store receipts validated: one validation at a time, each
// against the checkpoint stored by the one before ("last_iap_checkpoint"); the validated purchases
// are completed by the caller's details loader (title, type, price, currency from the store) and
// reported as automatic purchases, and only then is the server's new checkpoint stored. A validation
// or a details load that fails reports nothing and leaves the checkpoint, so those purchases come
// again with the next validation; two validations never overlap, so no purchase is reported twice.
// A receipt already waiting is not queued a second time.
//
// One instance for the process (registered in the shared table). Thread-safe: validate may be called
// from any thread; nothing is called out while the queue's lock is held. The receipts it holds are the
// user's secrets: they go to the validator and nowhere else.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sdk/iap/purchase_data.h"
#include "sdk/iap/validated_purchases.h"
#include "sdk/internal/analytics/analytics_event_tracker.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/purchase_receipts_validator.h"

namespace tellovant::sdk::iap {

class ReceiptValidationQueue : public std::enable_shared_from_this<ReceiptValidationQueue> {
 public:
  using Receipt = std::vector<uint8_t>;
  using Purchases = std::vector<PurchaseData::Builder>;
  // Fills the details of the validated purchases, then calls `done` exactly once, on any thread: true
  // to have them reported as they stand (incomplete ones are dropped by the tracker), false when their
  // details could not be had. The queue waits for `done` before its next validation.
  using DetailsLoader = std::function<void(const Purchases& purchases, std::function<void(bool)> done)>;

  // All three are required (NullPointerException naming the missing one).
  ReceiptValidationQueue(std::shared_ptr<internal::core::PurchaseReceiptsValidator> validator,
                         std::shared_ptr<internal::core::LocalStorage> localStorage,
                         std::shared_ptr<internal::analytics::AnalyticsEventTracker> tracker);
  ReceiptValidationQueue(const ReceiptValidationQueue&) = delete;
  ReceiptValidationQueue& operator=(const ReceiptValidationQueue&) = delete;

  static auto injection() {
    using namespace internal::core::component;
    return describe<ReceiptValidationQueue>().injectConstructor(param<internal::core::PurchaseReceiptsValidator>(),
                                                                param<internal::core::LocalStorage>(),
                                                                param<internal::analytics::AnalyticsEventTracker>());
  }

  // Queues the validation of `receipt` (the app's whole receipt; may be empty when the device has
  // none) and starts it when no other runs. Returns at once. A null loader raises
  // NullPointerException.
  void validate(Receipt receipt, DetailsLoader loader);

 private:
  class Run;
  struct Request {
    Receipt receipt;
    DetailsLoader loader;
  };

  // Starts the next waiting validation unless one runs.
  void startNext();
  // Hands the validated purchases to the run's loader, then reports them and stores the checkpoint.
  void complete(const DetailsLoader& loader, std::shared_ptr<ValidatedPurchases> validated);
  void report(const Purchases& purchases, const std::optional<std::string>& checkpoint);
  // Ends the running validation and starts the next.
  void finish();

  const std::shared_ptr<internal::core::PurchaseReceiptsValidator> validator_;
  const std::shared_ptr<internal::core::LocalStorage> localStorage_;
  const std::shared_ptr<internal::analytics::AnalyticsEventTracker> tracker_;
  std::mutex lock_;
  std::deque<Request> waiting_;  // guarded by lock_
  bool running_ = false;         // guarded by lock_
};

}  // namespace tellovant::sdk::iap
