// One App Store purchase that a host app reports itself (Tellovant::trackPurchaseData), when automatic
// purchase tracking is off on the server. A plain value; not synchronised.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace tellovant {

class TellovantPurchaseData {
 public:
  // productType values: an item; any other value is a subscription.
  static constexpr int64_t ProductTypeItem = 0;
  static constexpr int64_t ProductTypeSubscription = 1;

  const std::optional<std::string>& productId() const { return productId_; }
  void setProductId(std::optional<std::string> productId) { productId_ = std::move(productId); }
  int64_t productType() const { return productType_; }
  void setProductType(int64_t productType) { productType_ = productType; }
  const std::optional<std::string>& productTitle() const { return productTitle_; }
  void setProductTitle(std::optional<std::string> productTitle) { productTitle_ = std::move(productTitle); }
  float price() const { return price_; }
  void setPrice(float price) { price_ = price; }
  // The currency code.
  const std::optional<std::string>& priceCurrency() const { return priceCurrency_; }
  void setPriceCurrency(std::optional<std::string> priceCurrency) { priceCurrency_ = std::move(priceCurrency); }
  const std::optional<std::chrono::system_clock::time_point>& purchaseDate() const { return purchaseDate_; }
  void setPurchaseDate(std::optional<std::chrono::system_clock::time_point> purchaseDate) {
    purchaseDate_ = purchaseDate;
  }
  // The store's transaction id.
  const std::optional<std::string>& transactionIdentifier() const { return transactionIdentifier_; }
  void setTransactionIdentifier(std::optional<std::string> transactionIdentifier) {
    transactionIdentifier_ = std::move(transactionIdentifier);
  }

 private:
  std::optional<std::string> productId_;
  int64_t productType_ = ProductTypeItem;
  std::optional<std::string> productTitle_;
  float price_ = 0;
  std::optional<std::string> priceCurrency_;
  std::optional<std::chrono::system_clock::time_point> purchaseDate_;
  std::optional<std::string> transactionIdentifier_;
};

}  // namespace tellovant
