// Automatic purchase tracking end to end against the emulator through the real HTTP path: the start-up
// step switched on by the app's "track_purchases" setting, the history read on the first app open,
// purchases validated against the stored checkpoint so that every run reports only what is new, and
// receipts that never reach the log. A stand-in for the platform's App Store watcher drives the core.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "emulator/src/purchase_store.h"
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

class PurchasesTest : public UsersFixture {
 protected:
  PurchasesTest() {
    auto app = *server.state().findApp(emulator::EmulatorServer::kDefaultAppId);
    app.properties["track_purchases"] = "true";
    server.state().addApp(app);
    env.resolver->injectComponentInstance<sdk::internal::analytics::AnalyticsEventTracker>(tracker);
    env.resolver->injectComponentInstance<core::PurchaseDataCollector>(store);
    core::component::SharedComponentHelper::registerSharedComponentProviders(*env.resolver);
    store->relaunch(env.resolver->getComponent<ReceiptValidationQueue>());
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

  // Waits until `validations` receipts were validated in all and every answer was handled.
  void awaitValidations(size_t validations) {
    env.runMainUntil([&] { return requestsOf("validateIAP") == validations && env.schedulers->allRunsEnded(); });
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

}  // namespace
}  // namespace tellovant::integration
