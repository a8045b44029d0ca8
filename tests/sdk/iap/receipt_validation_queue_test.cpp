// The queue through which automatic tracking validates receipts: the stored checkpoint moves only once
// the purchases it covers were reported, validations never overlap (so nothing is reported twice), and
// failures leave the checkpoint for the next validation.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/iap/receipt_validation_queue.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/purchase_receipts_validator.h"
#include "tests/sdk/iap/purchases_test_support.h"
#include "tests/support/log_recording_environment.h"
#include "tests/support/recording_analytics_event_tracker.h"
#include "tests/support/use_case_test_resolver.h"

namespace tellovant::sdk::iap {
namespace {

using internal::core::LocalStorageKey;
using testing::item;
using testing::receipt;
using Receipt = ReceiptValidationQueue::Receipt;

// A details loader that fills every purchase from one product description and holds `done` until the
// test answers.
class HeldLoader {
 public:
  // The function it returns keeps a bare pointer to this object, so a HeldLoader has to outlive
  // each validation it was given to.
  ReceiptValidationQueue::DetailsLoader loader() {
    return [this](const ReceiptValidationQueue::Purchases& purchases, std::function<void(bool)> done) {
      for (auto purchase : purchases) {
        purchase.withProductTitle(std::string("Gems"))
            .withProductType(PurchaseData::ProductType::ITEM)
            .withPrice(0.99F)
            .withPriceCurrency(std::string("EUR"));
      }
      // Keeping `done` instead of calling it leaves the validation open between the server's
      // answer and the report, the state in which the tests look at the checkpoint.
      loads.push_back(purchases.size());
      pending.push_back(std::move(done));
    };
  }
  // Answers the oldest load.
  void answer(bool complete) {
    // The callback leaves the list before it runs, because finishing one validation can start
    // another whose load appends to `pending`. A load must be held when this is called: front() on
    // an empty vector is undefined.
    auto done = std::move(pending.front());
    pending.erase(pending.begin());
    done(complete);
  }
  std::vector<size_t> loads;  // the number of purchases of each load
  std::vector<std::function<void(bool)>> pending;
};

class ReceiptValidationQueueTest : public ::testing::Test {
 protected:
  std::optional<std::string> storedCheckpoint() { return env.storage->getString(LocalStorageKey::LAST_IAP_CHECKPOINT); }
  size_t purchasesReported() { return tracker->names().size(); }
  // Runs main-thread work until `count` validations were sent and the last one has come back.
  void awaitValidations(size_t count) {
    // `count` is the total since the test began, not the number of new validations, and it is
    // compared for equality.
    env.runMainUntil([&] { return layer->sent().size() == count && env.schedulers->allRunsEnded(); });
    // The condition covers the sent calls and the ended runs, not what those runs may have left on
    // the main queue; draining runs that before the test looks at the results.
    env.mainQueue.drain();
  }

  std::shared_ptr<testing::ValidationLayer> layer = std::make_shared<testing::ValidationLayer>();
  test_support::UseCaseTestResolver env{layer};
  std::shared_ptr<test_support::RecordingAnalyticsEventTracker> tracker =
      std::make_shared<test_support::RecordingAnalyticsEventTracker>();
  std::shared_ptr<ReceiptValidationQueue> queue = std::make_shared<ReceiptValidationQueue>(
      std::make_shared<internal::core::PurchaseReceiptsValidator>(), env.storage, tracker);
  HeldLoader details;
};

TEST_F(ReceiptValidationQueueTest, TheCheckpointMovesOnlyOnceThePurchasesWereReported) {
  // With a checkpoint already stored, the test can tell "not moved" from "nothing stored" and can
  // see that the stored value goes out with the receipt.
  env.storage->putString(LocalStorageKey::LAST_IAP_CHECKPOINT, "cp-0");
  layer->answer(receipt(std::vector{item("gems", "tx-1", 1700000000, 1), item("gems", "tx-2", 1700000100, 1)}, "cp-1"));
  queue->validate(Receipt{'r', '1'}, details.loader());
  awaitValidations(1);
  EXPECT_EQ(layer->sent()[0].checkpoint, "cp-0");
  EXPECT_EQ(layer->sent()[0].receipt, (Receipt{'r', '1'}));
  ASSERT_EQ(details.loads, std::vector<size_t>{2});
  EXPECT_EQ(storedCheckpoint(), "cp-0") << "moved before the purchases were reported";
  EXPECT_EQ(purchasesReported(), 0u);

  details.answer(true);
  // No waiting is needed here: `done(true)` reports the purchases and stores the checkpoint before
  // answer() returns.
  const auto events = tracker->events();
  ASSERT_EQ(events.size(), 2u) << "two purchases of one product are two events";
  EXPECT_EQ(events[0].name, "inapp_purchase");
  EXPECT_EQ(events[0].properties.at("source"), "auto");
  EXPECT_EQ(events[0].properties.at("purchase_id"), "tx-1");
  EXPECT_EQ(events[0].properties.at("price"), "0.99");
  EXPECT_EQ(events[1].properties.at("purchase_id"), "tx-2");
  EXPECT_EQ(storedCheckpoint(), "cp-1");
}

TEST_F(ReceiptValidationQueueTest, PurchasesWhoseDetailsFailComeAgainWithTheOldCheckpoint) {
  // The same answer is scripted three times because each validation asks from the same unmoved
  // checkpoint. In the end tx-1 must be reported once, by the one validation whose details loaded.
  layer->answer(receipt(std::vector{item("gems", "tx-1")}, "cp-1"));
  layer->answer(receipt(std::vector{item("gems", "tx-1")}, "cp-1"));
  layer->answer(receipt(std::vector{item("gems", "tx-1")}, "cp-1"));
  queue->validate(Receipt{'r'}, details.loader());
  awaitValidations(1);
  details.answer(false);
  EXPECT_EQ(purchasesReported(), 0u);
  EXPECT_EQ(storedCheckpoint(), std::nullopt);

  // A loader that throws counts as a failed load.
  queue->validate(Receipt{'r'}, [](const ReceiptValidationQueue::Purchases&, std::function<void(bool)>) {
    throw std::runtime_error("store unavailable");
  });
  awaitValidations(2);
  EXPECT_EQ(layer->sent()[1].checkpoint, std::nullopt);
  EXPECT_EQ(storedCheckpoint(), std::nullopt);

  queue->validate(Receipt{'r'}, details.loader());
  awaitValidations(3);
  EXPECT_EQ(layer->sent()[2].checkpoint, std::nullopt);
  // The load answered here is the third validation's: the first left the list when it was
  // answered, and the throwing loader held nothing.
  details.answer(true);
  EXPECT_EQ(purchasesReported(), 1u);
  EXPECT_EQ(storedCheckpoint(), "cp-1");
}

TEST_F(ReceiptValidationQueueTest, ValidationsNeverOverlapAndAWaitingReceiptIsQueuedOnce) {
  layer->answer(receipt(std::vector{item("gems", "tx-1")}, "cp-1"));
  layer->answer(receipt(std::vector<testing::thrifty::THReceiptItem>{}, "cp-1"));
  // Two purchases in one store update: the same receipt, three times.
  const Receipt same{'r', '2'};
  // The first call starts a validation, the second waits although its receipt equals the running
  // one, and the third is merged with the waiting one. Three calls thus make two validations, as
  // many as there are scripted answers.
  queue->validate(same, details.loader());
  queue->validate(same, details.loader());
  queue->validate(same, details.loader());
  awaitValidations(1);
  EXPECT_EQ(layer->sent().size(), 1u) << "a second validation started before the first was reported";

  // Reporting tx-1 stores cp-1 and lets the waiting receipt go, so the second validation already
  // asks from cp-1.
  details.answer(true);
  awaitValidations(2);
  EXPECT_EQ(layer->sent()[1].checkpoint, "cp-1");
  EXPECT_EQ(purchasesReported(), 1u);
  EXPECT_EQ(details.loads, std::vector<size_t>{1}) << "an answer without purchases needs no details";
  EXPECT_EQ(layer->sent().size(), 2u);
}

TEST_F(ReceiptValidationQueueTest, AFailedValidationIsLoggedAndTheNextStillRuns) {
  layer->fail(std::make_exception_ptr(TellovantException(0, std::string("server down"))));
  layer->answer(receipt(std::vector<testing::thrifty::THReceiptItem>{}, "cp-1"));
  // The receipts differ, so the second is a validation of its own; the first takes the scripted
  // error.
  queue->validate(Receipt{'a'}, details.loader());
  queue->validate(Receipt{'b'}, details.loader());
  awaitValidations(2);
  EXPECT_EQ(layer->sent()[1].checkpoint, std::nullopt);
  // An answer without purchases has nothing to report, so its checkpoint is stored without any
  // load being answered.
  EXPECT_EQ(storedCheckpoint(), "cp-1");
  const auto lines = test_support::recordingLogPrinter()->lines();
  EXPECT_TRUE(std::ranges::any_of(lines, [](const std::string& line) {
    return line.starts_with("[ERROR] Tellovant_ReceiptValidationQueue: Failed to validate purchases, error: ") &&
           line.find("server down") != std::string::npos;
  }));
  // A missing loader is refused by validate() itself, unlike a loader that throws later, which
  // counts as a failed load.
  EXPECT_THROW(queue->validate(Receipt{'c'}, nullptr), internal::core::exception::NullPointerException);
}

}  // namespace
}  // namespace tellovant::sdk::iap
