/*
 * Checks that a host purchase record, filled by its setters, is converted field by field into the
 * core's purchase data, including the values used for fields nobody set.
 */
#include <gtest/gtest.h>
#include <tellovant/purchase_data.h>

#include <chrono>

#include "ios-library/IAP/tellovant_purchase_data.h"

namespace purchase_data_test {

using namespace tellovant;
using ProductType = sdk::iap::PurchaseData::ProductType;

TEST(PurchaseDataTest, APurchaseBecomesTheCoresWithWholeSecondsAndItsProductType) {
  TellovantPurchaseData purchase;
  purchase.setProductId("coins_100");
  purchase.setProductTitle("100 coins");
  purchase.setProductType(2);
  purchase.setPrice(0.99F);
  purchase.setPriceCurrency("EUR");
  // 1900 ms is 1.9 s; the core takes whole seconds and the fraction is cut off, not rounded,
  // giving 1.
  purchase.setPurchaseDate(std::chrono::system_clock::time_point(std::chrono::milliseconds(1900)));
  purchase.setTransactionIdentifier("t-1");
  auto shared = ios::asSharedPurchasedData(purchase);
  EXPECT_EQ(shared->getProductId(), "coins_100");
  EXPECT_EQ(shared->getProductTitle(), "100 coins");
  EXPECT_EQ(shared->getProductType(), ProductType(ProductType::SUBSCRIPTION));
  EXPECT_FLOAT_EQ(shared->getPrice(), 0.99F);
  EXPECT_EQ(shared->getPriceCurrency(), "EUR");
  EXPECT_EQ(shared->getPurchaseDate(), 1);
  EXPECT_EQ(shared->getPurchaseId(), "t-1");

  // With nothing set, the product type falls back to ITEM and the date to 0.
  TellovantPurchaseData item;
  EXPECT_EQ(ios::asSharedPurchasedData(item)->getProductType(), ProductType(ProductType::ITEM));
  EXPECT_EQ(ios::asSharedPurchasedData(item)->getPurchaseDate(), 0);
}

}  // namespace purchase_data_test
