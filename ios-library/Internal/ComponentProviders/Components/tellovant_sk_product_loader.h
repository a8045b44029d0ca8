// Completes validated purchases with what the App Store says of their products: the localized title,
// the price and its currency, and the product type ITEM (subscriptions included). Products are asked
// for with one products request per load, leaving out those already known: every answered product is
// kept for the life of the loader, and a later purchase of the same product is filled from there.
// Loads may overlap; each keeps its own purchases and finish callback. Used on the main thread only,
// where the App Store answers.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hostkit/products_request.h"
#include "sdk/iap/purchase_data.h"

namespace tellovant::ios {

class TellovantSKProductLoader final : public hostkit::ProductsRequestDelegate,
                                       public std::enable_shared_from_this<TellovantSKProductLoader> {
 public:
  using Purchases = std::vector<sdk::iap::PurchaseData::Builder>;
  // Receives the outcome of one load: true once the purchases were filled as far as the App Store
  // knows their products (a product it calls invalid, or does not return, leaves its purchase without
  // title and currency), false when the request failed.
  using Finish = std::function<void(bool loaded)>;

  TellovantSKProductLoader() = default;
  TellovantSKProductLoader(const TellovantSKProductLoader&) = delete;
  TellovantSKProductLoader& operator=(const TellovantSKProductLoader&) = delete;

  // Fills `purchases` (builders sharing their purchase with the caller) and then calls `finish` once,
  // on the main thread. The request is made also when every product is already known. The loader must
  // be owned by a shared_ptr.
  void loadProductDetailsWithPurchaseData(Purchases purchases, Finish finish);

  void didReceiveResponse(hostkit::ProductsRequest& request, const hostkit::ProductsResponse& response) override;
  void didFailWithError(hostkit::ProductsRequest& request, const hostkit::Error& error) override;

 private:
  struct Load {
    std::shared_ptr<hostkit::ProductsRequest> request;
    Purchases purchases;
    Finish finish;
  };

  // Takes the load of `request` out of the running ones.
  Load takeLoad(const hostkit::ProductsRequest& request);

  std::map<std::string, hostkit::Product> productCache_;
  std::map<const hostkit::ProductsRequest*, Load> loads_;
};

}  // namespace tellovant::ios
