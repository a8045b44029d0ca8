// The purchase model, the tracking switch, the start-up step that starts automatic tracking, and the
// validation of a receipt into purchase builders.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sdk/error_code.h"
#include "sdk/iap/in_app_purchase_app_repo.h"
#include "sdk/iap/purchase_data.h"
#include "sdk/iap/purchase_data_handler_func.h"
#include "sdk/iap/validate_purchase_receipt_use_case.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/purchase_receipts_validator.h"
#include "tests/sdk/iap/purchases_test_support.h"
#include "tests/support/log_recording_environment.h"
#include "tests/support/use_case_test_resolver.h"

namespace tellovant::sdk::iap {
namespace {

using internal::core::component::InjectorClass;
using internal::core::exception::IllegalArgumentException;
using internal::core::exception::IllegalStateException;
using testing::item;
using testing::receipt;
using ProductType = PurchaseData::ProductType;

// Tests purchases from the plain model up to receipt validation. The use-case tests place a fake
// layer or collector behind the injector, start the code with `InjectorClass::create`, and check
// what reached the fake and what came back. For validation, the answer is set first and the main
// queue then runs until the callback has an outcome. The log environment is registered during
// static initialisation because GoogleTest sets up global environments before the first test;
// GoogleTest also owns and deletes it.
const auto* const logEnvironment = ::testing::AddGlobalTestEnvironment(new test_support::LogRecordingEnvironment);

TEST(PurchaseDataTest, ProductTypesByNameOrdinalAndText) {
  EXPECT_EQ(ProductType::valueOf("ITEM"), ProductType::ITEM);
  // Written as try and catch because the message is checked too: it is just the rejected name.
  // `FAIL` leaves the test by returning, not by throwing, so the catch block cannot swallow it.
  try {
    ProductType::valueOf("item");
    FAIL() << "the text form is no constant name";
  } catch (const IllegalArgumentException& error) {
    EXPECT_EQ(error.message(), "item");
  }
  EXPECT_EQ(ProductType::fromOrdinal(1), ProductType::SUBSCRIPTION);
  EXPECT_EQ(ProductType::fromOrdinal(2), std::nullopt);
  EXPECT_EQ(ProductType::values(), (std::vector<ProductType>{ProductType::ITEM, ProductType::SUBSCRIPTION}));
  EXPECT_EQ(ProductType(ProductType::ITEM).toString(), "item");
  EXPECT_EQ(ProductType(ProductType::SUBSCRIPTION).toString(), "subscription");
}

TEST(PurchaseDataTest, TheBuilderHandsOutOnePurchaseThatLaterSettersChange) {
  // `build` returns the same object each time, and setters called afterwards write into it. A
  // caller who wants two separate purchases therefore needs two builders.
  PurchaseData::Builder builder;
  const auto purchase = builder.withProductId(std::string("gems")).build();
  EXPECT_EQ(builder.build(), purchase);
  builder.withPrice(0.99F).withPurchaseDate(1700000000).withValidationResult(1);
  // The F suffix matters: 0.99 has no exact binary form, so the float and the double nearest to it
  // are different numbers and would not compare equal.
  EXPECT_EQ(purchase->getPrice(), 0.99F);
  EXPECT_EQ(purchase->getPurchaseDate(), 1700000000);
  EXPECT_EQ(purchase->getValidationResult(), 1);
  EXPECT_EQ(builder.getProductId(), "gems");
}

TEST(PurchaseDataTest, CanSendNeedsProductIdTitleCurrencyAndType) {
  // Returns a new builder on each call, so every check below takes away a single field from a
  // complete purchase.
  const auto complete = [] {
    PurchaseData::Builder builder;
    builder.withProductId(std::string("gems"))
        .withProductTitle(std::string("Gems"))
        .withPriceCurrency(std::string("EUR"))
        .withProductType(ProductType::ITEM);
    return builder;
  };
  // No purchase id and price 0 are fine.
  EXPECT_TRUE(complete().build()->canSend());
  EXPECT_FALSE(complete().withProductId(std::nullopt).build()->canSend());
  // An empty title is as good as none; the other checks use absent values.
  EXPECT_FALSE(complete().withProductTitle(std::string()).build()->canSend());
  EXPECT_FALSE(complete().withPriceCurrency(std::nullopt).build()->canSend());
  EXPECT_FALSE(complete().withProductType(std::nullopt).build()->canSend());
}

TEST(InAppPurchaseAppRepoTest, PurchasesByHandAreRefusedWhileAutomaticTrackingIsOn) {
  InAppPurchaseAppRepo repo;
  EXPECT_EQ(repo.getScope(), internal::core::repository::RepositoryScope::APP);
  // Tracking is off in a new repository, so purchases by hand are allowed until something switches
  // it on.
  EXPECT_FALSE(repo.isPurchaseTrackingEnabled());
  EXPECT_NO_THROW(repo.checkManualTrackingAllowed());
  repo.setPurchaseTrackingEnabled(true);
  // The message is compared as well as the type, because `IllegalStateException` alone would not
  // show which check refused the call.
  try {
    repo.checkManualTrackingAllowed();
    FAIL() << "a purchase by hand was allowed";
  } catch (const IllegalStateException& error) {
    EXPECT_EQ(error.message(),
              "trackPurchase an be called only if automatic purchase tracking is disabled on dashboard.");
  }
}

// Holds the fake validation layer and the resolver that puts it behind the injector. GoogleTest
// builds a new fixture for each test, so answers and recorded requests do not carry over.
class PurchaseUseCaseTest : public ::testing::Test {
 protected:
  // Has to stay above `env`: members are initialised in the order they are declared, and `env`
  // takes the layer in its initialiser.
  std::shared_ptr<testing::ValidationLayer> layer = std::make_shared<testing::ValidationLayer>();
  test_support::UseCaseTestResolver env{layer};
};

TEST(PurchaseDataHandlerFuncTest, StartsTrackingOnlyWhenTheServerSwitchedItOn) {
  struct Case {
    bool trackingEnabled;
    bool firstAppOpen;
    std::vector<std::string> calls;
  };
  // The first app open matters just when tracking is on, where it adds the reading of the history
  // after the interceptor has started. The recorded calls are compared in order.
  const Case cases[] = {
      {false, false, {}},
      {false, true, {}},
      {true, false, {"startPurchaseInterceptor"}},
      {true, true, {"startPurchaseInterceptor", "readPurchaseHistory"}},
  };
  for (const auto& c : cases) {
    // Collector and resolver are new in every round, so calls and the tracking switch from one
    // case cannot leak into the next.
    auto collector = std::make_shared<testing::RecordingCollector>();
    test_support::UseCaseTestResolver resolver;
    // Registered under the interface type and before `create`, so that the function under test is
    // given this recorder.
    resolver.resolver->injectComponentInstance<internal::core::PurchaseDataCollector>(collector);
    // The switch is set on the resolver's repository and not passed in, so the function has to
    // read it from there when it runs.
    resolver.repository<InAppPurchaseAppRepo>()->setPurchaseTrackingEnabled(c.trackingEnabled);
    InjectorClass::create<PurchaseDataHandlerFunc>(c.firstAppOpen)->call(internal::functional::Void{});
    EXPECT_EQ(collector->calls, c.calls) << c.trackingEnabled << c.firstAppOpen;
  }
  // Read after all four rounds. The expected line belongs to the second case, first open with
  // tracking off, so the call is logged even when nothing is started. Searching for it leaves room
  // for other lines.
  const auto lines = test_support::recordingLogPrinter()->lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "[DEBUG] Tellovant_PurchaseDataHandlerFunc: PurchaseDataHandlerFunc call, _isFirstAppOpen: "
                      "true, _isPurchaseTrackingEnabled: false"),
            lines.end());
}

// Records the one outcome of a validation.
class Outcome final : public ValidatedPurchasesCallback {
 public:
  void onSuccess(std::shared_ptr<ValidatedPurchases> value) override { validated = std::move(value); }
  void onFailure(TellovantExceptionPtr error) override { failure = std::move(error); }
  bool done() const { return validated || failure; }
  std::shared_ptr<ValidatedPurchases> validated;
  TellovantExceptionPtr failure;
};

TEST_F(PurchaseUseCaseTest, ValidationSendsTheReceiptAndTurnsItemsIntoBuilders) {
  // The second item has an empty transaction id and no date, the third an absent id and a date of
  // 5. This covers both ways an id can be missing.
  layer->answer(receipt(std::vector{item("gems", "tx-1", 1700000000, 1), item("coins", "", std::nullopt),
                                    item("coins", std::nullopt, 5, 0)},
                        "cp-2"));
  auto outcome = std::make_shared<Outcome>();
  // Goes through the `PurchaseReceiptsValidator` interface, so the test also shows that the
  // injector can supply an implementation for it.
  InjectorClass::create<internal::core::PurchaseReceiptsValidator>()->validate(
      std::vector<uint8_t>{1, 2, 3}, std::nullopt, std::string("cp-1"), outcome);
  // Nothing may be read from `outcome` before this returns, since the callback is delivered while
  // the main queue runs.
  env.runMainUntil([&] { return outcome->done(); });

  // An `ASSERT` and not an `EXPECT`, because the lines below index the first request and must not
  // run without one.
  ASSERT_EQ(layer->sent().size(), 1u);
  EXPECT_EQ(layer->sent()[0].receipt, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(layer->sent()[0].signature, std::nullopt);
  EXPECT_EQ(layer->sent()[0].checkpoint, "cp-1");
  ASSERT_TRUE(outcome->validated);
  // The request carried "cp-1" and the answer "cp-2", so the test can tell the new checkpoint from
  // an echo of the old one.
  EXPECT_EQ(outcome->validated->first(), "cp-2");
  const auto& builders = outcome->validated->second();
  ASSERT_EQ(builders.size(), 3u);
  const auto first = builders[0].build();
  EXPECT_EQ(first->getPurchaseId(), "tx-1");
  EXPECT_EQ(first->getProductId(), "gems");
  EXPECT_EQ(first->getPurchaseDate(), 1700000000);
  EXPECT_EQ(first->getValidationResult(), 1);
  // Validation supplies no title and no type. The caller gets builders so that it can add them;
  // without them `canSend` would refuse the purchase.
  EXPECT_EQ(first->getProductTitle(), std::nullopt);
  EXPECT_EQ(first->getProductType(), std::nullopt);
  // Items without a transaction id get fresh, different ids; absent numbers are 0.
  const auto second = builders[1].build();
  const auto third = builders[2].build();
  EXPECT_EQ(second->getPurchaseId()->size(), 36u);
  EXPECT_EQ(third->getPurchaseId()->size(), 36u);
  // Both items have the product id "coins", so an id derived from the product alone would fail
  // here.
  EXPECT_NE(second->getPurchaseId(), third->getPurchaseId());
  // After the conversion, a missing date can no longer be told from a date of 0.
  EXPECT_EQ(second->getPurchaseDate(), 0);
  EXPECT_EQ(second->getValidationResult(), 0);
}

TEST_F(PurchaseUseCaseTest, AnAnswerWithoutItemsGivesTheCheckpointAndNoPurchases) {
  // The item list is absent, not empty; the caller still gets an empty list and never has to
  // handle a missing one.
  layer->answer(receipt(std::nullopt, "cp-9"));
  auto outcome = std::make_shared<Outcome>();
  // Runs the use case directly, without the validator interface. The empty receipt is still sent,
  // as the request read at the end shows.
  InjectorClass::create<ValidatePurchaseReceiptUseCase>()->execute(std::vector<uint8_t>{}, std::nullopt, std::nullopt,
                                                                    outcome);
  env.runMainUntil([&] { return outcome->done(); });
  ASSERT_TRUE(outcome->validated);
  EXPECT_EQ(outcome->validated->first(), "cp-9");
  EXPECT_TRUE(outcome->validated->second().empty());
  // An absent checkpoint goes out as absent and is not turned into an empty string.
  EXPECT_EQ(layer->sent()[0].checkpoint, std::nullopt);
}

TEST_F(PurchaseUseCaseTest, AFailureReachesTheCallerWithItsCode) {
  // The layer fails with a `std::exception_ptr`, while the caller receives a
  // `TellovantExceptionPtr` in `onFailure`. The code and the message both have to survive that
  // change.
  layer->fail(std::make_exception_ptr(TellovantException(ErrorCode::NO_INTERNET, std::string("offline"))));
  auto outcome = std::make_shared<Outcome>();
  InjectorClass::create<ValidatePurchaseReceiptUseCase>()->execute(std::vector<uint8_t>{7}, std::nullopt, std::nullopt,
                                                                    outcome);
  env.runMainUntil([&] { return outcome->done(); });
  // Stops the test here if no failure arrived, since the next lines dereference the pointer.
  ASSERT_TRUE(outcome->failure);
  EXPECT_EQ(outcome->failure->getErrorCode(), ErrorCode::NO_INTERNET);
  EXPECT_EQ(outcome->failure->message(), "offline");
}

}  // namespace
}  // namespace tellovant::sdk::iap
