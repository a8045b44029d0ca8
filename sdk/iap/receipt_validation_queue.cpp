/*
 * Runs receipt validations strictly one after another. validate queues a request and startNext
 * takes it to the validator; Run brings the answer back to complete, which has the loader fill in
 * details and then reports, or goes straight to finish on failure. finish clears running_ and
 * calls startNext again, which keeps the chain going until the queue is empty. Each path that ends
 * a validation must reach finish, or running_ stays true and nothing queued later would start.
 */
#include "sdk/iap/receipt_validation_queue.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <utility>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/log/tv_log.h"

namespace tellovant::sdk::iap {

namespace {

using internal::core::LocalStorageKey;
using internal::core::exception::NullPointerException;

internal::core::log::Log& logger() {
  return internal::core::log::TvLog::of<ReceiptValidationQueue>();
}

// Checks inside the initialiser list, because the members are const and can't be checked and
// assigned later.
template <class T>
std::shared_ptr<T> required(std::shared_ptr<T> value, const char* name) {
  if (!value) throw NullPointerException(std::string(name));
  return value;
}

}  // namespace

// The validator's answer to one validation.
class ReceiptValidationQueue::Run final : public ValidatedPurchasesCallback {
 public:
  Run(std::shared_ptr<ReceiptValidationQueue> queue, DetailsLoader loader)
      : queue_(std::move(queue)), loader_(std::move(loader)) {}

  void onSuccess(std::shared_ptr<ValidatedPurchases> validated) override {
    queue_->complete(loader_, std::move(validated));
  }
  void onFailure(TellovantExceptionPtr error) override {
    logger().error("Failed to validate purchases, error: %s",
                   error ? error->toString() : std::string("unknown error"));
    queue_->finish();
  }

 private:
  // Keeps the queue alive while the validator still holds the callback.
  const std::shared_ptr<ReceiptValidationQueue> queue_;
  const DetailsLoader loader_;
};

ReceiptValidationQueue::ReceiptValidationQueue(
    std::shared_ptr<internal::core::PurchaseReceiptsValidator> validator,
    std::shared_ptr<internal::core::LocalStorage> localStorage,
    std::shared_ptr<internal::analytics::AnalyticsEventTracker> tracker)
    : validator_(required(std::move(validator), "validator")),
      localStorage_(required(std::move(localStorage), "localStorage")),
      tracker_(required(std::move(tracker), "tracker")) {}

void ReceiptValidationQueue::validate(Receipt receipt, DetailsLoader loader) {
  if (!loader) throw NullPointerException(std::string("loader"));
  {
    std::lock_guard guard(lock_);
    // Compares whole receipts byte for byte, among waiting requests only. With receipt A running,
    // a second validate(A) is queued, as the running one has left the deque; a third is dropped
    // and its loader is never called.
    const bool alreadyWaiting = std::ranges::any_of(
        waiting_, [&receipt](const Request& request) { return request.receipt == receipt; });
    if (alreadyWaiting) {
      logger().debug("The same receipt already waits for validation");
      return;
    }
    waiting_.push_back({std::move(receipt), std::move(loader)});
  }
  // Called after the block has released lock_: startNext takes the same non-recursive mutex and
  // would deadlock.
  startNext();
}

void ReceiptValidationQueue::startNext() {
  Request next;
  {
    std::lock_guard guard(lock_);
    // Test and set happen under one lock, so two threads can't both start a validation.
    if (running_ || waiting_.empty()) return;
    running_ = true;
    next = std::move(waiting_.front());
    waiting_.pop_front();
  }
  try {
    // Read at the start of the run, not when the request was queued, so that it sees the
    // checkpoint stored by the run before.
    auto checkpoint = localStorage_->getString(LocalStorageKey::LAST_IAP_CHECKPOINT);
    validator_->validate(std::move(next.receipt), std::nullopt, std::move(checkpoint),
                         std::make_shared<Run>(shared_from_this(), std::move(next.loader)));
  } catch (...) {
    // An exception counts as a failed validation: the request is dropped, not queued again, and
    // the next one gets its turn.
    logger().error("Failed to validate purchases, error: %s",
                   internal::core::exception::toStringOf(std::current_exception()));
    finish();
  }
}

void ReceiptValidationQueue::complete(const DetailsLoader& loader, std::shared_ptr<ValidatedPurchases> validated) {
  // A null answer is treated as no purchases and no checkpoint, so it reports and stores nothing.
  auto checkpoint = validated ? validated->first() : std::nullopt;
  auto purchases = validated ? validated->second() : Purchases{};
  // With nothing to complete the loader is skipped, but a new checkpoint is still stored.
  if (purchases.empty()) {
    report(purchases, checkpoint);
    finish();
    return;
  }
  // Shared through a pointer because std::function copies the lambda; all copies must see the same
  // flag.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  auto done = [self = shared_from_this(), purchases, checkpoint, answered](bool complete) {
    // Only the first answer counts. A second one would call finish again and could clear running_
    // while the next validation is under way.
    if (answered->exchange(true)) return;
    if (complete) {
      self->report(purchases, checkpoint);
    } else {
      logger().debug("The details of %d validated purchases could not be loaded; they come again with the next "
                     "validation",
                     static_cast<int32_t>(purchases.size()));
    }
    self->finish();
  };
  try {
    loader(purchases, done);
  } catch (...) {
    logger().error("Failed to load the details of validated purchases, error: %s",
                   internal::core::exception::toStringOf(std::current_exception()));
    // Has no effect if the loader had already called done before it threw.
    done(false);
  }
}

void ReceiptValidationQueue::report(const Purchases& purchases, const std::optional<std::string>& checkpoint) {
  for (const auto& purchase : purchases) tracker_->trackAutoPurchaseData(purchase.build());
  // An absent checkpoint keeps the stored one instead of clearing it.
  if (checkpoint) localStorage_->putString(LocalStorageKey::LAST_IAP_CHECKPOINT, *checkpoint);
}

void ReceiptValidationQueue::finish() {
  {
    std::lock_guard guard(lock_);
    // Must be cleared before startNext, which returns at once while it is set.
    running_ = false;
  }
  startNext();
}

}  // namespace tellovant::sdk::iap
