// One App Store purchase as the library reports it: what was bought, for how much, when, and how the
// server judged its receipt. Built with PurchaseData::Builder; manual tracking, automatic tracking and
// the public purchase model hand it to the analytics tracker. Not guarded: a purchase is built on one
// thread and only read once handed over.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/internal/core/util/named_enum.h"

namespace tellovant::sdk::iap {

class PurchaseData {
 public:
  class ProductType : public internal::core::util::NamedEnum<ProductType> {
   public:
    enum Value : int32_t { ITEM, SUBSCRIPTION };
    static constexpr std::array<std::string_view, 2> NAMES{"ITEM", "SUBSCRIPTION"};

    constexpr ProductType(Value value) : NamedEnum(value) {}
    constexpr operator Value() const { return static_cast<Value>(ordinal()); }

    // "item" or "subscription", as the analytics event carries it.
    std::string toString() const { return ordinal() == ITEM ? "item" : "subscription"; }
  };

  // Fills one PurchaseData; build hands out that same object every time, so setters called after
  // build change the purchase already handed out.
  class Builder {
   public:
    Builder() : data_(std::make_shared<PurchaseData>()) {}

    const std::optional<std::string>& getProductId() const { return data_->productId_; }
    Builder& withProductId(std::optional<std::string> productId);
    Builder& withProductType(std::optional<ProductType> productType);
    Builder& withPrice(float price);
    Builder& withPriceCurrency(std::optional<std::string> priceCurrency);
    Builder& withPurchaseDate(int64_t purchaseDate);
    Builder& withProductTitle(std::optional<std::string> productTitle);
    Builder& withPurchaseId(std::optional<std::string> purchaseId);
    Builder& withValidationResult(int64_t validationResult);
    std::shared_ptr<PurchaseData> build() const { return data_; }

   private:
    std::shared_ptr<PurchaseData> data_;
  };

  // Every field unset, numbers 0. Use the Builder.
  PurchaseData() = default;

  const std::optional<std::string>& getProductId() const { return productId_; }
  const std::optional<ProductType>& getProductType() const { return productType_; }
  const std::optional<std::string>& getProductTitle() const { return productTitle_; }
  float getPrice() const { return price_; }
  const std::optional<std::string>& getPriceCurrency() const { return priceCurrency_; }
  // The host's date in whole seconds since 1970, or the server's value for validated purchases.
  int64_t getPurchaseDate() const { return purchaseDate_; }
  // The App Store transaction identifier.
  const std::optional<std::string>& getPurchaseId() const { return purchaseId_; }
  // The server's validity value; 0 for purchases reported by hand.
  int64_t getValidationResult() const { return validationResult_; }

  // Whether the purchase can be reported: product id, title and currency are present and not empty
  // and the product type is set.
  bool canSend() const;

  // "PurchaseData{productId=..., productType=..., ...}", for debug lines.
  std::string toString() const;

 private:
  std::optional<std::string> productId_;
  std::optional<ProductType> productType_;
  std::optional<std::string> productTitle_;
  float price_ = 0.0F;
  std::optional<std::string> priceCurrency_;
  int64_t purchaseDate_ = 0;
  std::optional<std::string> purchaseId_;
  int64_t validationResult_ = 0;
};

}  // namespace tellovant::sdk::iap
