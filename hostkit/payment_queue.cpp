/*
 * Delivers scripted store updates to weakly held observers through the main queue.
 * updateTransactions only posts a task; the observers are picked when that task runs, so one added
 * in between hears the update too. The observer list is guarded by the lock, while the payment
 * permission is a separate atomic flag shared by all queues.
 */
#include "hostkit/payment_queue.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace tellovant::hostkit {

namespace {

std::atomic<bool>& paymentsAllowed() {
  static std::atomic<bool> allowed{true};
  return allowed;
}

}  // namespace

PaymentQueue& PaymentQueue::defaultQueue() {
  // Never destroyed: observers held by objects that outlive static destruction (the library's
  // components) still remove themselves from it at exit.
  static PaymentQueue* const queue = new PaymentQueue(MainQueue::main());
  return *queue;
}

bool PaymentQueue::canMakePayments() { return paymentsAllowed().load(); }

void PaymentQueue::setCanMakePayments(bool allowed) { paymentsAllowed().store(allowed); }

void PaymentQueue::addTransactionObserver(const std::shared_ptr<PaymentTransactionObserver>& observer) {
  if (!observer) return;
  std::lock_guard guard(lock_);
  // Expired entries are cleared on each add, so the list does not grow with observers that never
  // removed themselves.
  std::erase_if(observers_, [](const auto& held) { return held.expired(); });
  const bool present = std::ranges::any_of(observers_, [&](const auto& held) { return held.lock() == observer; });
  if (!present) observers_.push_back(observer);
}

void PaymentQueue::removeTransactionObserver(const PaymentTransactionObserver* observer) {
  std::lock_guard guard(lock_);
  std::erase_if(observers_, [&](const auto& held) {
    auto alive = held.lock();
    // An observer that removes itself from its destructor has already expired, so the first test
    // erases it, not the pointer comparison.
    return !alive || alive.get() == observer;
  });
}

size_t PaymentQueue::observerCount() const {
  std::lock_guard guard(lock_);
  return static_cast<size_t>(std::ranges::count_if(observers_, [](const auto& held) { return !held.expired(); }));
}

void PaymentQueue::updateTransactions(std::vector<PaymentTransaction> transactions) {
  // The task keeps a plain pointer to this queue, which therefore has to live until the task has
  // run.
  mainQueue_.post([this, transactions = std::move(transactions)] {
    std::vector<std::shared_ptr<PaymentTransactionObserver>> alive;
    {
      // Strong references are gathered under the lock and called after it is released, so an
      // observer may add or remove observers from its callback without deadlock. One removed
      // during the round still hears this update.
      std::lock_guard guard(lock_);
      for (const auto& held : observers_) {
        if (auto observer = held.lock()) alive.push_back(std::move(observer));
      }
    }
    for (const auto& observer : alive) observer->updatedTransactions(*this, transactions);
  });
}

}  // namespace tellovant::hostkit
