// Automatic purchase tracking over the stand-in App Store: purchased transactions send the app's
// receipt for validation one at a time, validated purchases get their products' details (asked for once
// per product) and are tracked, and a failure leaves the checkpoint for the next validation.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "hostkit/file_manager.h"
#include "hostkit/main_queue.h"
#include "hostkit/payment_queue.h"
#include "hostkit/products_request.h"
#include "hostkit/system_log.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_purchase_data_collector.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/purchase_receipts_validator.h"
#include "sdk/tellovant_exception.h"
#include "tests/support/fake_local_storage.h"
#include "tests/support/log_recording_environment.h"
#include "tests/support/recording_analytics_event_tracker.h"
#include "tests/support/temporary_app_container.h"

namespace tellovant::ios {
namespace {

using hostkit::PaymentTransactionState;
using sdk::iap::PurchaseData;
using sdk::internal::core::LocalStorageKey;

// Answers each validation on the main queue with the next scripted reply: the purchases (product id,
// transaction id) with a new checkpoint, or a failure. Records the receipt and checkpoint it was given.
class ScriptedValidator final : public sdk::internal::core::PurchaseReceiptsValidator {
 public:
  struct Reply {
    std::vector<std::pair<std::string, std::string>> purchases;
    std::optional<std::string> checkpoint;
    bool fails = false;
  };
  struct Sent {
    std::string receipt;
    std::optional<std::string> checkpoint;
  };

  void validate(Bytes receipt, Bytes, std::optional<std::string> checkpoint,
                std::shared_ptr<sdk::iap::ValidatedPurchasesCallback> callback) override {
    sent.push_back({receipt ? std::string(receipt->begin(), receipt->end()) : "<none>", std::move(checkpoint)});
    // With no scripted reply left the validation fails, so a validation that a test did not plan
    // for cannot pass as a success.
    Reply reply = replies.empty() ? Reply{{}, std::nullopt, true} : replies.front();
    if (!replies.empty()) replies.pop_front();
    // The reply is posted rather than given at once, so the caller gets it only after validate has
    // returned and the queue is drained. The lambda holds its own copies of callback and reply,
    // because both locals are gone by then.
    hostkit::MainQueue::main().post([callback, reply] {
      if (reply.fails) {
        callback->onFailure(sdk::TellovantExceptionPtr::make(sdk::TellovantException(0, "refused")));
        return;
      }
      std::vector<PurchaseData::Builder> builders;
      for (const auto& [product, transaction] : reply.purchases) {
        builders.emplace_back().withProductId(product).withPurchaseId(transaction);
      }
      callback->onSuccess(sdk::iap::ValidatedPurchases::tupleFrom(reply.checkpoint, std::move(builders)));
    });
  }

  std::deque<Reply> replies;
  std::vector<Sent> sent;
};

// Plays the main queue on the test's own thread: nothing posted runs until a test calls
// main.drain(), so each test decides when validations, product requests and their answers go on.
// The checkpoint lives in storage, which collectors of one test share.
class PurchaseDataCollectorTest : public ::testing::Test {
 protected:
  PurchaseDataCollectorTest() {
    main.bindToCurrentThread();
    // The catalog and the list of requests are static, so each test starts and ends with a reset.
    // The catalog names the products the store knows; any other id counts as invalid.
    hostkit::ProductsRequest::reset();
    hostkit::ProductsRequest::setCatalog({{"gems", "A bag of gems", 0.99, "EUR"}, {"coins", "Coins", 4.5, "USD"}});
    writeReceipt("receipt-1");
  }
  ~PurchaseDataCollectorTest() override {
    // Drains first, while the fields that queued work may use still exist.
    main.drain();
    hostkit::PaymentQueue::setCanMakePayments(true);
    hostkit::ProductsRequest::reset();
  }

  std::shared_ptr<TellovantPurchaseDataCollector> makeCollector() {
    // Each collector gets a new validation queue over the same validator, storage and tracker, so
    // what carries over between collectors is the stored checkpoint.
    auto queue = std::make_shared<sdk::iap::ReceiptValidationQueue>(validator, storage, tracker);
    return std::make_shared<TellovantPurchaseDataCollector>(queue, payments);
  }
  void writeReceipt(const std::string& text) {
    const auto path = app.container()->mainBundle()->appStoreReceiptURL();
    std::filesystem::create_directories(path.parent_path());
    hostkit::FileManager::writeAtomically(path, text, 0600);
  }
  void buy(std::vector<PaymentTransactionState> states) {
    std::vector<hostkit::PaymentTransaction> update;
    // The id uses the size before the push, so the transactions are numbered tx-0, tx-1 and so on.
    // They reach the observers in a single update.
    for (auto state : states) update.push_back({"tx-" + std::to_string(update.size()), "gems", state});
    payments.updateTransactions(std::move(update));
    main.drain();
  }
  std::vector<std::string> tracked(const std::string& property) const {
    std::vector<std::string> values;
    for (const auto& event : tracker->events()) values.push_back(event.properties.at(property).value_or("<none>"));
    return values;
  }

  // Comes first so that the app container exists before the other fields and outlives them; the
  // constructor writes the receipt into it.
  test_support::TemporaryAppContainer app;
  hostkit::MainQueue& main = hostkit::MainQueue::main();
  hostkit::PaymentQueue payments{hostkit::MainQueue::main()};
  std::shared_ptr<ScriptedValidator> validator = std::make_shared<ScriptedValidator>();
  std::shared_ptr<test_support::FakeLocalStorage> storage = std::make_shared<test_support::FakeLocalStorage>();
  std::shared_ptr<test_support::RecordingAnalyticsEventTracker> tracker =
      std::make_shared<test_support::RecordingAnalyticsEventTracker>();
};

TEST_F(PurchaseDataCollectorTest, EachPurchasedTransactionValidatesTheReceiptAndTracksWhatTheServerValidated) {
  storage->putString(LocalStorageKey::LAST_IAP_CHECKPOINT, "cp-0");
  // Two purchases of one product in one answer are two purchases: each is tracked.
  validator->replies = {{{{"gems", "tx-a"}, {"coins", "tx-b"}}, "cp-1"}, {{{"gems", "tx-c"}, {"gems", "tx-d"}}, "cp-2"}};
  auto collector = makeCollector();
  collector->startPurchaseInterceptor();
  main.drain();

  // Of these four transactions only the two Purchased ones lead to a validation. Their own ids,
  // tx-1 and tx-3, are not what gets tracked: the tracked ids come from the validator's replies.
  buy({PaymentTransactionState::Purchasing, PaymentTransactionState::Purchased, PaymentTransactionState::Failed,
       PaymentTransactionState::Purchased});

  ASSERT_EQ(validator->sent.size(), 2u) << "one validation per purchased transaction, one after the other";
  EXPECT_EQ(validator->sent[0].receipt, "receipt-1");
  EXPECT_EQ(validator->sent[0].checkpoint, "cp-0");
  // The second validation carries cp-1, the checkpoint of the first reply. It can therefore have
  // been sent only after the first one was finished and its checkpoint stored, although both
  // purchases came in one update.
  EXPECT_EQ(validator->sent[1].checkpoint, "cp-1");
  EXPECT_EQ(storage->getString(LocalStorageKey::LAST_IAP_CHECKPOINT), "cp-2");
  EXPECT_EQ(tracked("purchase_id"), (std::vector<std::string>{"tx-a", "tx-b", "tx-c", "tx-d"}));
  EXPECT_EQ(tracked("product_title"),
            (std::vector<std::string>{"A bag of gems", "Coins", "A bag of gems", "A bag of gems"}));
  // Prices are tracked as plain text without padding, so 4.5 stays "4.5" and does not become
  // "4.50".
  EXPECT_EQ(tracked("price"), (std::vector<std::string>{"0.99", "4.5", "0.99", "0.99"}));
  EXPECT_EQ(tracked("product_type"), (std::vector<std::string>{"item", "item", "item", "item"}));
  // Products already known are not asked for again.
  EXPECT_EQ(hostkit::ProductsRequest::requestsMade(),
            (std::vector<std::set<std::string>>{{"coins", "gems"}, {}}));
}

TEST_F(PurchaseDataCollectorTest, AFailedValidationOrDetailsRequestKeepsTheCheckpointForTheNextValidation) {
  storage->putString(LocalStorageKey::LAST_IAP_CHECKPOINT, "cp-0");
  // Three rounds: the validator refuses, then it answers but the details request fails, then both
  // succeed. The second and third reply are the same because the server is asked again from the
  // same checkpoint.
  validator->replies = {{{}, std::nullopt, true}, {{{"gems", "tx-a"}}, "cp-1"}, {{{"gems", "tx-a"}}, "cp-1"}};
  auto collector = makeCollector();
  collector->readPurchaseHistory();
  main.drain();
  // Set only after the first round, and for one request, so it hits the details request of the
  // second round and leaves the third alone.
  hostkit::ProductsRequest::failNextRequests(1, {"SKErrorDomain", 0, "Cannot connect to the App Store"});
  test_support::recordingLogPrinter()->clear();
  collector->readPurchaseHistory();
  main.drain();
  // The server did validate tx-a in this round, but without its product details nothing may be
  // tracked yet.
  EXPECT_TRUE(tracker->events().empty());
  // The failure is logged through the platform's logging, under the loader's class and method.
  std::vector<std::string> errors;
  for (const auto& line : test_support::recordingLogPrinter()->lines()) {
    if (line.starts_with("[ERROR]")) errors.push_back(line);
  }
  EXPECT_EQ(errors, std::vector<std::string>{"[ERROR] Tellovant_[iOS - TellovantSKProductLoader]: "
                                             "[request:didFailWithError:] - Failed to load product details, error: "
                                             "Cannot connect to the App Store"});
  EXPECT_EQ(storage->getString(LocalStorageKey::LAST_IAP_CHECKPOINT), "cp-0");

  collector->readPurchaseHistory();
  main.drain();
  ASSERT_EQ(validator->sent.size(), 3u);
  // All three rounds start from cp-0, since neither kind of failure moved the checkpoint.
  for (const auto& sent : validator->sent) EXPECT_EQ(sent.checkpoint, "cp-0");
  // The server returned tx-a in two rounds, yet it is tracked once, because the round that failed
  // had tracked nothing.
  EXPECT_EQ(tracked("purchase_id"), (std::vector<std::string>{"tx-a"}));
  EXPECT_EQ(storage->getString(LocalStorageKey::LAST_IAP_CHECKPOINT), "cp-1");
}

TEST_F(PurchaseDataCollectorTest, AProductTheStoreCallsInvalidIsNotTracked) {
  validator->replies = {{{{"gems", "tx-a"}, {"retired", "tx-b"}}, "cp-1"}};
  auto collector = makeCollector();
  collector->readPurchaseHistory();
  main.drain();
  EXPECT_EQ(tracked("purchase_id"), (std::vector<std::string>{"tx-a"}));
  // The checkpoint moves on although "retired", which is not in the catalog, was left out. One
  // invalid product does not hold back the rest of the answer.
  EXPECT_EQ(storage->getString(LocalStorageKey::LAST_IAP_CHECKPOINT), "cp-1");
}

TEST_F(PurchaseDataCollectorTest, WithoutAReceiptFileAnEmptyReceiptIsSent) {
  // The constructor has already written a receipt, so it has to be removed here.
  std::filesystem::remove(app.container()->mainBundle()->appStoreReceiptURL());
  validator->replies = {{{}, "cp-1"}};
  auto collector = makeCollector();
  collector->readPurchaseHistory();
  main.drain();
  ASSERT_EQ(validator->sent.size(), 1u);
  EXPECT_EQ(validator->sent[0].receipt, "");
}

TEST_F(PurchaseDataCollectorTest, TheReceiptsDatesGoToTheSystemConsoleAndNotThroughTheLibrarysLogger) {
  struct Case {
    const char* label;
    bool receipt;
    const char* updateLine;
  };
  // With a receipt file, its modification date (2024-05-01 12:00:00 UTC); without, no date, printed as
  // the platform's console prints a missing one.
  for (const Case& c : {Case{"with a receipt", true, "Receipt update date: 2024-05-01 12:00:00 +0000"},
                        Case{"without a receipt", false, "Receipt update date: (null)"}}) {
    SCOPED_TRACE(c.label);
    const auto path = app.container()->mainBundle()->appStoreReceiptURL();
    if (c.receipt) {
      writeReceipt("receipt-1");
      // Has to follow writeReceipt, because writing the file sets its modification time to now.
      std::filesystem::last_write_time(
          path, std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1714564800))));
    } else {
      std::filesystem::remove(path);
    }
    validator->replies = {{{}, "cp-1"}};
    auto collector = makeCollector();
    test_support::recordingLogPrinter()->clear();
    std::vector<std::string> console;
    // The sink refers to console, a local of this round, so the previous sink must be back before
    // the round ends. It is put back ahead of the ASSERTs below, which may return from the test
    // early.
    const auto previousSink = hostkit::SystemLog::setSink([&](const std::string& line) { console.push_back(line); });
    collector->readPurchaseHistory();
    main.drain();
    hostkit::SystemLog::setSink(previousSink);

    // Each line after the console's own prefix ("<date> <time> <process>[<pid>:<tid>] ").
    const std::regex line(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} [^\[]+\[\d+:\d+\] (.*)$)");
    std::vector<std::string> messages;
    for (const auto& text : console) {
      std::smatch match;
      ASSERT_TRUE(std::regex_match(text, match, line)) << text;
      messages.push_back(match[1]);
    }
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], c.updateLine);
    // The current date differs from run to run, so only its form is checked, in UTC like the
    // receipt's date.
    EXPECT_TRUE(std::regex_match(messages[1], std::regex(R"(Current date: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d \+0000)")))
        << messages[1];
    // The other half of the rule: neither date line may also turn up in the library's own log.
    for (const auto& logged : test_support::recordingLogPrinter()->lines()) {
      EXPECT_EQ(logged.find("date: "), std::string::npos) << logged;
    }
  }
}

TEST_F(PurchaseDataCollectorTest, ASecondStartReplacesTheWatchAndADeviceThatCannotPayIsNeverWatched) {
  validator->replies = {{{}, "cp-1"}};
  auto collector = makeCollector();
  collector->startPurchaseInterceptor();
  // Starting again must replace the observer and not add one. With two observers the single
  // purchase below would send two validations.
  collector->startPurchaseInterceptor();
  main.drain();
  EXPECT_EQ(payments.observerCount(), 1u);
  buy({PaymentTransactionState::Purchased});
  EXPECT_EQ(validator->sent.size(), 1u);

  // This flag is static as well; the destructor sets it back to true for the tests that follow.
  hostkit::PaymentQueue::setCanMakePayments(false);
  // A queue of its own, because the first collector still watches payments and would hide whether
  // the second one added an observer.
  hostkit::PaymentQueue otherPayments{hostkit::MainQueue::main()};
  auto locked = std::make_shared<TellovantPurchaseDataCollector>(
      std::make_shared<sdk::iap::ReceiptValidationQueue>(validator, storage, tracker), otherPayments);
  locked->startPurchaseInterceptor();
  locked->readPurchaseHistory();
  main.drain();
  EXPECT_EQ(otherPayments.observerCount(), 0u);
  // Still the one validation from before: a device that cannot pay skips reading the history as
  // well as the watch.
  EXPECT_EQ(validator->sent.size(), 1u);
}

}  // namespace
}  // namespace tellovant::ios
