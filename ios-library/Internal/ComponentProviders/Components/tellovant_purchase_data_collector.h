// The platform's PurchaseDataCollector: automatic tracking of App Store purchases. Once started it
// watches the payment queue, and for each completed purchase (and once for the history read on the
// first app open) hands the app's whole App Store receipt to the core's ReceiptValidationQueue. That
// queue validates one receipt at a time against the stored checkpoint ("last_iap_checkpoint"), has the
// validated purchases completed here with their products' details from the App Store, reports them as
// automatic purchases, and only then moves the checkpoint; a failed validation or details request
// reports nothing and leaves the checkpoint, so those purchases come again with the next validation.
//
// A device that cannot make payments when the collector is made never watches, validates or tracks.
// The collector's state belongs to the main thread: the core may call it from any thread, and its
// work is moved there (runOnMainThread). One instance for the process.
#pragma once

#include <memory>

#include "hostkit/payment_queue.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_purchase_data_interceptor.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_sk_product_loader.h"
#include "ios-library/Internal/Injection/tellovant_injector.h"
#include "sdk/iap/receipt_validation_queue.h"
#include "sdk/internal/core/purchase_data_collector.h"

namespace tellovant::ios {

class TellovantPurchaseDataCollector final : public sdk::internal::core::PurchaseDataCollector,
                                             public TellovantPurchaseDataInterceptorDelegate,
                                             public std::enable_shared_from_this<TellovantPurchaseDataCollector> {
 public:
  static TellovantDependencies<TellovantPurchaseDataCollector> tellovant_dependencies();

  // Injects the validation queue and watches the app's payment queue.
  TellovantPurchaseDataCollector();
  // Validates through `validationQueue` the purchases made through `paymentQueue`, which must outlive
  // the collector.
  TellovantPurchaseDataCollector(std::shared_ptr<sdk::iap::ReceiptValidationQueue> validationQueue,
                                 hostkit::PaymentQueue& paymentQueue);
  TellovantPurchaseDataCollector(const TellovantPurchaseDataCollector&) = delete;
  TellovantPurchaseDataCollector& operator=(const TellovantPurchaseDataCollector&) = delete;

  // Starts watching the payment queue, replacing an earlier watch; nothing when the device cannot
  // make payments. Returns at once; the watch starts on the main thread.
  void startPurchaseInterceptor() override;
  // Has the receipt validated once, when the device can make payments. Returns at once.
  void readPurchaseHistory() override;

  void onPurchaseIntercepted() override;

 private:
  // Reads the receipt and queues its validation; on the main thread.
  void validateReceipt();

  std::shared_ptr<sdk::iap::ReceiptValidationQueue> validationQueue_;  // injected
  hostkit::PaymentQueue& paymentQueue_;
  // None for the collector's life when the device could not make payments when it was made.
  const std::shared_ptr<TellovantSKProductLoader> productLoader_;
  std::shared_ptr<TellovantPurchaseDataInterceptor> interceptor_;  // main thread only
};

}  // namespace tellovant::ios
