// Automatic purchase tracking end to end against the emulator through the real HTTP path: the start-up
// step switched on by the app's "track_purchases" setting, the history read on the first app open,
// purchases validated against the stored checkpoint so that every run reports only what is new, and
// receipts that never reach the log. A stand-in for the platform's App Store watcher drives the core;
// then the platform's own collector does, over the stand-in App Store.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "emulator/src/purchase_store.h"
#include "hostkit/file_manager.h"
#include "hostkit/main_queue.h"
#include "hostkit/payment_queue.h"
#include "hostkit/products_request.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_purchase_data_collector.h"
#include "sdk/iap/in_app_purchase_app_repo.h"
#include "sdk/iap/purchase_data_handler_func.h"
#include "sdk/iap/receipt_validation_queue.h"
#include "sdk/internal/core/application_info.h"
#include "sdk/internal/core/component/shared_component_helper.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/purchase_data_collector.h"
#include "sdk/internal/core/purchase_receipts_validator.h"
#include "sdk/internal/util/sdk_utils.h"
#include "tests/integration/users_fixture.h"
#include "tests/support/recording_analytics_event_tracker.h"
#include "tests/support/temporary_app_container.h"

namespace tellovant::integration {
namespace {

using emulator::ReceiptTransaction;
using sdk::iap::PurchaseData;
using sdk::iap::ReceiptValidationQueue;

struct Product {
  std::string id;
  std::string title;
  float price;
};

// The App Store as the device sees it: the receipt holds every transaction made so far; once watching,
// each purchased transaction of an update has the whole receipt validated, and the history read
// validates it once. Product details come from a fixed catalogue. Used on the test thread.
class FakePurchaseDataCollector final : public core::PurchaseDataCollector {
 public:
  explicit FakePurchaseDataCollector(std::vector<ReceiptTransaction> history) : receipt_(std::move(history)) {}

  void startPurchaseInterceptor() override { watching_ = true; }
  void readPurchaseHistory() override { validateReceipt(); }

  // One update of the store with these purchased transactions.
  void buy(const std::vector<ReceiptTransaction>& transactions) {
    receipt_.insert(receipt_.end(), transactions.begin(), transactions.end());
    if (!watching_) return;
    for (size_t i = 0; i < transactions.size(); ++i) validateReceipt();
  }
  // The app starts again: nothing is watched until the start-up step says so, and the new process has
  // its own queue.
  void relaunch(std::shared_ptr<ReceiptValidationQueue> queue) {
    queue_ = std::move(queue);
    watching_ = false;
  }

 private:
  void validateReceipt() {
    const std::string text = emulator::makeReceipt(receipt_);
    queue_->validate(ReceiptValidationQueue::Receipt(text.begin(), text.end()),
                     [](const ReceiptValidationQueue::Purchases& purchases, std::function<void(bool)> done) {
                       for (auto purchase : purchases) {
                         const auto product = std::ranges::find(kCatalogue, *purchase.getProductId(), &Product::id);
                         if (product == std::end(kCatalogue)) continue;
                         purchase.withProductTitle(product->title)
                             .withProductType(PurchaseData::ProductType::ITEM)
                             .withPrice(product->price)
                             .withPriceCurrency(std::string("EUR"));
                       }
                       done(true);
                     });
  }

  static inline const Product kCatalogue[] = {{"gems", "A bag of gems", 0.99F}, {"coins", "Coins", 12345678.0F}};

  std::vector<ReceiptTransaction> receipt_;
  std::shared_ptr<ReceiptValidationQueue> queue_;
  bool watching_ = false;
};

// An app of the emulator that tracks purchases, and what its start-up does for them.
class PurchasesFixture : public UsersFixture {
 protected:
  // The derived fixture registers the PurchaseDataCollector that the start-up step reaches.
  PurchasesFixture() {
    auto app = *server.state().findApp(emulator::EmulatorServer::kDefaultAppId);
    app.properties["track_purchases"] = "true";
    server.state().addApp(app);
    env.resolver->injectComponentInstance<sdk::internal::analytics::AnalyticsEventTracker>(tracker);
    core::component::SharedComponentHelper::registerSharedComponentProviders(*env.resolver);
    hostkit::MainQueue::main().bindToCurrentThread();
  }

  // What an initialisation does for purchases: the switch from the server's application info, then
  // the start-up step once the session is up.
  void startApp() {
    const bool firstAppOpen = sdk::internal::util::SdkUtils::isFirstAppOpen(storage);
    ASSERT_NE(signIn(), nullptr);
    env.repository<sdk::iap::InAppPurchaseAppRepo>()->setPurchaseTrackingEnabled(
        env.session->getApplicationInfo()->getBoolProperty(core::ApplicationInfo::TRACK_PURCHASES, false));
    InjectorClass::create<sdk::iap::PurchaseDataHandlerFunc>(firstAppOpen)->call(sdk::internal::functional::Void{});
  }

  // Waits until `validations` receipts were validated in all and every answer was handled, the App
  // Store's answers (on the process's main queue) included.
  void awaitValidations(size_t validations) {
    auto& appStore = hostkit::MainQueue::main();
    env.runMainUntil([&] {
      appStore.drain();
      return requestsOf("validateIAP") == validations && env.schedulers->allRunsEnded() && appStore.pending() == 0;
    });
    env.mainQueue.drain();
  }

  std::vector<std::string> reportedPurchaseIds() const {
    std::vector<std::string> ids;
    for (const auto& event : tracker->events()) {
      EXPECT_EQ(event.name, "inapp_purchase");
      ids.push_back(event.properties.at("purchase_id").value_or("<none>"));
    }
    return ids;
  }

  std::shared_ptr<test_support::RecordingAnalyticsEventTracker> tracker =
      std::make_shared<test_support::RecordingAnalyticsEventTracker>();
};

class PurchasesTest : public PurchasesFixture {
 protected:
  PurchasesTest() {
    env.resolver->injectComponentInstance<core::PurchaseDataCollector>(store);
    store->relaunch(env.resolver->getComponent<ReceiptValidationQueue>());
  }

  std::shared_ptr<FakePurchaseDataCollector> store = std::make_shared<FakePurchaseDataCollector>(
      std::vector<ReceiptTransaction>{{"tx-1", "gems", 1700000000, 1}, {"tx-2", "coins", 1700000100, 1}});
};

TEST_F(PurchasesTest, EachRunReportsOnlyThePurchasesAfterTheStoredCheckpoint) {
  // First app open: the history is validated and reported.
  startApp();
  awaitValidations(1);
  ASSERT_EQ(reportedPurchaseIds(), (std::vector<std::string>{"tx-1", "tx-2"}));
  const auto first = tracker->events()[0].properties;
  EXPECT_EQ(first.at("product_id"), "gems");
  EXPECT_EQ(first.at("product_title"), "A bag of gems");
  EXPECT_EQ(first.at("product_type"), "item");
  EXPECT_EQ(first.at("price"), "0.99");
  EXPECT_EQ(first.at("price_currency"), "EUR");
  EXPECT_EQ(first.at("purchase_date"), "1700000000");
  EXPECT_EQ(first.at("purchase_state"), "1");
  EXPECT_EQ(first.at("source"), "auto");
  EXPECT_EQ(tracker->events()[1].properties.at("price"), "1.2345678E7");
  const auto checkpoint = storage->getString(core::LocalStorageKey::LAST_IAP_CHECKPOINT);
  ASSERT_TRUE(checkpoint);
  EXPECT_EQ(server.purchases().coveredBy(emulator::EmulatorServer::kDefaultAppId, *checkpoint).size(), 2u);

  // Two purchases in one store update validate the same receipt twice; each is reported once.
  store->buy({{"tx-3", "gems", 1700000200, 1}, {"tx-4", "gems", 1700000300, 1}});
  awaitValidations(3);
  EXPECT_EQ(reportedPurchaseIds(), (std::vector<std::string>{"tx-1", "tx-2", "tx-3", "tx-4"}));

  // The next run reads no history and reports only the new purchase.
  store->relaunch(std::make_shared<ReceiptValidationQueue>(std::make_shared<core::PurchaseReceiptsValidator>(),
                                                           storage, tracker));
  startApp();
  env.mainQueue.drain();
  EXPECT_EQ(requestsOf("validateIAP"), 3u) << "the history was read again";
  store->buy({{"tx-5", "coins", 1700000400, 1}});
  awaitValidations(4);
  EXPECT_EQ(reportedPurchaseIds(), (std::vector<std::string>{"tx-1", "tx-2", "tx-3", "tx-4", "tx-5"}));
  store->readPurchaseHistory();
  awaitValidations(5);
  EXPECT_EQ(tracker->events().size(), 5u);

  // The calls were logged, the receipts never.
  EXPECT_FALSE(linesWith("Calling validateIAP").empty());
  EXPECT_TRUE(linesWith("transactionId").empty());
}

TEST_F(PurchasesTest, NothingIsWatchedWhenTheAppDoesNotTrackPurchases) {
  auto app = *server.state().findApp(emulator::EmulatorServer::kDefaultAppId);
  app.properties.erase("track_purchases");
  server.state().addApp(app);
  startApp();
  store->buy({{"tx-3", "gems", 1700000200, 1}});
  env.mainQueue.drain();
  EXPECT_FALSE(env.repository<sdk::iap::InAppPurchaseAppRepo>()->isPurchaseTrackingEnabled());
  EXPECT_EQ(requestsOf("validateIAP"), 0u);
  EXPECT_TRUE(tracker->events().empty());
}

// The platform's collector over the stand-in App Store: the receipt file of the app's bundle, the
// payment queue's purchased transactions and the product details of the store's catalogue.
class PlatformPurchasesTest : public PurchasesFixture {
 protected:
  PlatformPurchasesTest() {
    env.resolver->injectComponentInstance<core::PurchaseDataCollector>(
        std::make_shared<ios::TellovantPurchaseDataCollector>(env.resolver->getComponent<ReceiptValidationQueue>(),
                                                              payments));
    hostkit::ProductsRequest::reset();
    hostkit::ProductsRequest::setCatalog({{"gems", "A bag of gems", 0.99, "EUR"}, {"coins", "Coins", 5.0, "EUR"}});
    setReceipt({{"tx-1", "gems", 1700000000, 1}, {"tx-2", "coins", 1700000100, 1}});
  }
  ~PlatformPurchasesTest() override {
    hostkit::MainQueue::main().drain();
    hostkit::ProductsRequest::reset();
  }

  void setReceipt(const std::vector<ReceiptTransaction>& transactions) {
    const auto path = app.container()->mainBundle()->appStoreReceiptURL();
    std::filesystem::create_directories(path.parent_path());
    hostkit::FileManager::writeAtomically(path, emulator::makeReceipt(transactions), 0600);
  }

  test_support::TemporaryAppContainer app;
  // The app's own queue, which outlives the resolver holding the collector.
  hostkit::PaymentQueue& payments = hostkit::PaymentQueue::defaultQueue();
};

TEST_F(PlatformPurchasesTest, TheHistoryAndEachNewPurchaseReachTheServersValidationAndMoveTheCheckpoint) {
  startApp();
  awaitValidations(1);
  ASSERT_EQ(reportedPurchaseIds(), (std::vector<std::string>{"tx-1", "tx-2"}));
  EXPECT_EQ(tracker->events()[1].properties.at("product_title"), "Coins");
  EXPECT_EQ(tracker->events()[1].properties.at("price_currency"), "EUR");
  const auto first = storage->getString(core::LocalStorageKey::LAST_IAP_CHECKPOINT);
  ASSERT_TRUE(first);
  EXPECT_EQ(server.purchases().coveredBy(emulator::EmulatorServer::kDefaultAppId, *first).size(), 2u);

  setReceipt({{"tx-1", "gems", 1700000000, 1}, {"tx-2", "coins", 1700000100, 1}, {"tx-3", "gems", 1700000200, 1}});
  payments.updateTransactions({{"tx-3", "gems", hostkit::PaymentTransactionState::Purchased}});
  awaitValidations(2);
  EXPECT_EQ(reportedPurchaseIds(), (std::vector<std::string>{"tx-1", "tx-2", "tx-3"}));
  const auto second = storage->getString(core::LocalStorageKey::LAST_IAP_CHECKPOINT);
  ASSERT_TRUE(second);
  EXPECT_EQ(server.purchases().coveredBy(emulator::EmulatorServer::kDefaultAppId, *second).size(), 3u);
  // Both products were asked for once, with the first validation.
  EXPECT_EQ(hostkit::ProductsRequest::requestsMade(), (std::vector<std::set<std::string>>{{"coins", "gems"}, {}}));
}

}  // namespace
}  // namespace tellovant::integration
