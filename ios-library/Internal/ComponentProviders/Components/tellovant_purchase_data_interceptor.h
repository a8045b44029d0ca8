// Watches the App Store's payment queue for the app's purchases: each transaction of an update that
// reached the purchased state is reported to the delegate once, so an update with two purchases makes
// two reports. Other states are ignored, and no transaction is ever finished or changed here:
// finishing them stays with the host app. Observes from start until it goes away. Used on the main
// thread only, where the queue reports.
#pragma once

#include <memory>

#include "hostkit/payment_queue.h"

namespace tellovant::ios {

class TellovantPurchaseDataInterceptorDelegate {
 public:
  virtual ~TellovantPurchaseDataInterceptorDelegate() = default;
  // A purchase completed; called on the main thread.
  virtual void onPurchaseIntercepted() = 0;
};

class TellovantPurchaseDataInterceptor final : public hostkit::PaymentTransactionObserver,
                                               public std::enable_shared_from_this<TellovantPurchaseDataInterceptor> {
 public:
  // Reports to `delegate` (not owned; it may go away first) the purchases made through `queue`, which
  // must outlive the interceptor.
  TellovantPurchaseDataInterceptor(std::weak_ptr<TellovantPurchaseDataInterceptorDelegate> delegate,
                                   hostkit::PaymentQueue& queue)
      : delegate_(std::move(delegate)), queue_(queue) {}
  ~TellovantPurchaseDataInterceptor() override { queue_.removeTransactionObserver(this); }
  TellovantPurchaseDataInterceptor(const TellovantPurchaseDataInterceptor&) = delete;
  TellovantPurchaseDataInterceptor& operator=(const TellovantPurchaseDataInterceptor&) = delete;

  // Starts observing the queue. The interceptor must be owned by a shared_ptr.
  void start() { queue_.addTransactionObserver(shared_from_this()); }

  void updatedTransactions(hostkit::PaymentQueue& queue,
                           const std::vector<hostkit::PaymentTransaction>& transactions) override;

 private:
  const std::weak_ptr<TellovantPurchaseDataInterceptorDelegate> delegate_;
  hostkit::PaymentQueue& queue_;
};

}  // namespace tellovant::ios
