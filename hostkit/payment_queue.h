// The stand-in for the App Store's payment queue: observers hear about the transactions of the app's
// purchases as the store updates them, always on the main queue. On this machine there is no store, so
// the updates are scripted: a test or the sample app calls updateTransactions with what the "user"
// bought, and decides with setCanMakePayments whether the device may pay at all (it may by default).
// The queue holds its observers weakly; an observer that goes away simply stops hearing. Thread-safe;
// observers are called outside the queue's lock.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hostkit/main_queue.h"

namespace tellovant::hostkit {

enum class PaymentTransactionState { Purchasing, Purchased, Failed, Restored, Deferred };

struct PaymentTransaction {
  std::string transactionIdentifier;
  std::string productIdentifier;
  PaymentTransactionState state = PaymentTransactionState::Purchasing;
};

class PaymentQueue;

class PaymentTransactionObserver {
 public:
  virtual ~PaymentTransactionObserver() = default;
  // The store changed the state of `transactions`; called on the main thread.
  virtual void updatedTransactions(PaymentQueue& queue, const std::vector<PaymentTransaction>& transactions) = 0;
};

class PaymentQueue {
 public:
  // The app's queue, answering on the process's main queue.
  static PaymentQueue& defaultQueue();
  // Whether the device may make payments (parental controls may forbid it); true unless scripted.
  static bool canMakePayments();
  static void setCanMakePayments(bool allowed);

  // A queue answering on `mainQueue`, which must outlive it.
  explicit PaymentQueue(MainQueue& mainQueue) : mainQueue_(mainQueue) {}
  PaymentQueue(const PaymentQueue&) = delete;
  PaymentQueue& operator=(const PaymentQueue&) = delete;

  // Adds `observer` (held weakly); adding one twice changes nothing.
  void addTransactionObserver(const std::shared_ptr<PaymentTransactionObserver>& observer);
  // Removes `observer`; nothing when it is not observing.
  void removeTransactionObserver(const PaymentTransactionObserver* observer);
  // The observers still alive.
  size_t observerCount() const;

  // Scripting: the store reports `transactions` in one update, which reaches every observer that is
  // alive when the update runs on the main queue.
  void updateTransactions(std::vector<PaymentTransaction> transactions);

 private:
  MainQueue& mainQueue_;
  mutable std::mutex lock_;
  std::vector<std::weak_ptr<PaymentTransactionObserver>> observers_;  // guarded by lock_
};

}  // namespace tellovant::hostkit
