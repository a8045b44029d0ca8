/*
 * Two triggers, a purchase seen by the interceptor and the history read, both end in
 * validateReceipt, which reads the receipt file at that moment and passes it to the validation
 * queue. The queue gets a callback along with it, through which it later asks for product details
 * of the purchases it validated. The public entry points move to the main thread first, and so
 * does that callback. A null productLoader_ serves as the off switch for both entry points.
 */
#include "ios-library/Internal/ComponentProviders/Components/tellovant_purchase_data_collector.h"

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include "hostkit/bundle.h"
#include "hostkit/file_manager.h"
#include "hostkit/system_log.h"
#include "ios-library/Internal/Utils/tellovant_utils.h"
#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::ios {

namespace {

using sdk::iap::ReceiptValidationQueue;

// A date as the platform's console prints it: "2024-05-01 12:00:00 +0000", and "(null)" for none.
std::string describeDate(std::optional<double> secondsSince1970) {
  if (!secondsSince1970) return "(null)";
  // The cast drops the fraction: 1714564800.9 prints as "2024-05-01 12:00:00 +0000". That text
  // takes 25 characters and a terminator, so it fits the buffer.
  const auto seconds = static_cast<std::time_t>(*secondsSince1970);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &utc);
  return text;
}

// The app's App Store receipt; empty when it has none. Notes the receipt's date and the current date on
// the system console, as the platform's own diagnostics do, not through the library's logger; never the
// receipt's content.
ReceiptValidationQueue::Receipt readReceipt() {
  const auto path = hostkit::Bundle::mainBundle()->appStoreReceiptURL();
  if (!path.empty()) {
    const auto now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    hostkit::SystemLog::log("Receipt update date: " + describeDate(hostkit::FileManager::modificationDate(path)));
    hostkit::SystemLog::log("Current date: " + describeDate(now));
  }
  const auto bytes = hostkit::FileManager::readIfExists(path);
  // Without a file the receipt is empty, and validateReceipt still hands it to the queue; no check
  // here stops it.
  if (!bytes) return {};
  return ReceiptValidationQueue::Receipt(bytes->begin(), bytes->end());
}

}  // namespace

TellovantDependencies<TellovantPurchaseDataCollector> TellovantPurchaseDataCollector::tellovant_dependencies() {
  return TellovantInjection::dependenciesForClass<TellovantPurchaseDataCollector>(
      {tellovantProperty("validationQueue", &TellovantPurchaseDataCollector::validationQueue_)});
}

TellovantPurchaseDataCollector::TellovantPurchaseDataCollector()
    : paymentQueue_(hostkit::PaymentQueue::defaultQueue()),
      productLoader_(hostkit::PaymentQueue::canMakePayments() ? std::make_shared<TellovantSKProductLoader>()
                                                              : nullptr) {
  TellovantInjection::inject(*this, tellovant_dependencies());
}

TellovantPurchaseDataCollector::TellovantPurchaseDataCollector(
    std::shared_ptr<ReceiptValidationQueue> validationQueue, hostkit::PaymentQueue& paymentQueue)
    : validationQueue_(std::move(validationQueue)),
      paymentQueue_(paymentQueue),
      productLoader_(hostkit::PaymentQueue::canMakePayments() ? std::make_shared<TellovantSKProductLoader>()
                                                              : nullptr) {}

void TellovantPurchaseDataCollector::startPurchaseInterceptor() {
  if (!productLoader_) return;
  // The block holds a shared_ptr to the collector, so the collector lives until the block has run.
  // shared_from_this needs an existing shared_ptr owner, so this cannot be called from a
  // constructor.
  runOnMainThread([self = shared_from_this()] {
    // The interceptor takes the collector as a weak_ptr; a strong one would form a cycle, since
    // the collector owns the interceptor. It must be in a shared_ptr before start, which calls
    // shared_from_this.
    self->interceptor_ = std::make_shared<TellovantPurchaseDataInterceptor>(self, self->paymentQueue_);
    self->interceptor_->start();
  });
}

void TellovantPurchaseDataCollector::readPurchaseHistory() {
  if (!productLoader_) return;
  runOnMainThread([self = shared_from_this()] { self->validateReceipt(); });
}

// No thread hop, because the interceptor reports on the main thread. An update with two purchases
// queues the whole receipt twice.
void TellovantPurchaseDataCollector::onPurchaseIntercepted() { validateReceipt(); }

void TellovantPurchaseDataCollector::validateReceipt() {
  if (!validationQueue_) throw sdk::internal::core::exception::NullPointerException(std::string("validationQueue"));
  validationQueue_->validate(
      readReceipt(), [loader = productLoader_](const ReceiptValidationQueue::Purchases& purchases,
                                               std::function<void(bool)> done) {
        // The purchases arrive by reference and are copied into the block, since it may run after
        // the queue's call has returned.
        runOnMainThread([loader, purchases, done = std::move(done)] {
          loader->loadProductDetailsWithPurchaseData(purchases, done);
        });
      });
}

}  // namespace tellovant::ios
