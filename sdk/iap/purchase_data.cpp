/*
 * Fills a purchase field by field and tells whether it is complete enough to be reported. The
 * builder's setters write straight into the PurchaseData it shares with whoever called build,
 * without checking values. Copying a builder copies only the pointer, so a setter called on one
 * copy changes the purchase seen through the other.
 */
#include "sdk/iap/purchase_data.h"

#include <utility>

namespace tellovant::sdk::iap {

namespace {

// An absent text and an empty one count the same here: both are missing.
bool presentAndNotEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

PurchaseData::Builder& PurchaseData::Builder::withProductId(std::optional<std::string> productId) {
  data_->productId_ = std::move(productId);
  return *this;
}

PurchaseData::Builder& PurchaseData::Builder::withProductType(std::optional<ProductType> productType) {
  data_->productType_ = productType;
  return *this;
}

PurchaseData::Builder& PurchaseData::Builder::withPrice(float price) {
  data_->price_ = price;
  return *this;
}

PurchaseData::Builder& PurchaseData::Builder::withPriceCurrency(std::optional<std::string> priceCurrency) {
  data_->priceCurrency_ = std::move(priceCurrency);
  return *this;
}

PurchaseData::Builder& PurchaseData::Builder::withPurchaseDate(int64_t purchaseDate) {
  data_->purchaseDate_ = purchaseDate;
  return *this;
}

PurchaseData::Builder& PurchaseData::Builder::withProductTitle(std::optional<std::string> productTitle) {
  data_->productTitle_ = std::move(productTitle);
  return *this;
}

PurchaseData::Builder& PurchaseData::Builder::withPurchaseId(std::optional<std::string> purchaseId) {
  data_->purchaseId_ = std::move(purchaseId);
  return *this;
}

PurchaseData::Builder& PurchaseData::Builder::withValidationResult(int64_t validationResult) {
  data_->validationResult_ = validationResult;
  return *this;
}

// Price, dates, purchase id and validation result don't count: a purchase with price 0 and no
// purchase id passes, while one with an empty title fails.
bool PurchaseData::canSend() const {
  return presentAndNotEmpty(productId_) && presentAndNotEmpty(productTitle_) && presentAndNotEmpty(priceCurrency_) &&
         productType_.has_value();
}

std::string PurchaseData::toString() const {
  // Absent values print as null, so value() is never called on an empty optional.
  return "PurchaseData{productId=" + productId_.value_or("null") +
         ", productType=" + (productType_ ? productType_->toString() : std::string("null")) +
         ", productTitle=" + productTitle_.value_or("null") + ", price=" + std::to_string(price_) +
         ", priceCurrency=" + priceCurrency_.value_or("null") + ", purchaseDate=" + std::to_string(purchaseDate_) +
         ", purchaseId=" + purchaseId_.value_or("null") + ", validationResult=" + std::to_string(validationResult_) +
         "}";
}

}  // namespace tellovant::sdk::iap
