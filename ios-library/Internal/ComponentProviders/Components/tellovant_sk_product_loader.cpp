/*
 * Fills purchase builders from App Store products, using a cache that grows with every response. A
 * load begins by collecting the product ids missing from the cache, parks its purchases and
 * callback in a map keyed by the request's address, and starts the request. Either delegate
 * callback then takes that load out of the map, and a response also fills the cache before the
 * purchases are matched against it.
 */
#include "ios-library/Internal/ComponentProviders/Components/tellovant_sk_product_loader.h"

#include <set>
#include <utility>

#include "ios-library/Internal/Utils/tellovant_log.h"

namespace tellovant::ios {

namespace {

using sdk::iap::PurchaseData;

}  // namespace

void TellovantSKProductLoader::loadProductDetailsWithPurchaseData(Purchases purchases, Finish finish) {
  std::set<std::string> unknown;
  for (const auto& purchase : purchases) {
    const auto& productId = purchase.getProductId();
    // Purchases without a product id are left out, and the set drops repeats: for A, A and B with
    // B already cached, only A is asked for.
    if (productId && !productCache_.contains(*productId)) unknown.insert(*productId);
  }
  auto request = std::make_shared<hostkit::ProductsRequest>(std::move(unknown));
  request->setDelegate(weak_from_this());
  // Stored before start, so that an answer finds its load however soon it comes. The entry also
  // holds the request, which keeps the address used as key valid.
  loads_.emplace(request.get(), Load{request, std::move(purchases), std::move(finish)});
  request->start();
}

void TellovantSKProductLoader::didReceiveResponse(hostkit::ProductsRequest& request,
                                                  const hostkit::ProductsResponse& response) {
  // The load leaves the map before finish runs, so the callback can begin another load without
  // disturbing this one.
  auto load = takeLoad(request);
  for (const auto& product : response.products) productCache_.insert_or_assign(product.productIdentifier, product);
  const std::set<std::string> invalid(response.invalidProductIdentifiers.begin(),
                                      response.invalidProductIdentifiers.end());
  for (auto& purchase : load.purchases) {
    const auto& productId = purchase.getProductId();
    if (!productId || invalid.contains(*productId)) continue;
    const auto product = productCache_.find(*productId);
    if (product == productCache_.end()) continue;
    purchase.withProductTitle(product->second.localizedTitle)
        .withProductType(PurchaseData::ProductType::ITEM)
        .withPrice(static_cast<float>(product->second.price));
    if (product->second.currencyCode) purchase.withPriceCurrency(product->second.currencyCode);
  }
  if (load.finish) load.finish(true);
}

void TellovantSKProductLoader::didFailWithError(hostkit::ProductsRequest& request, const hostkit::Error& error) {
  auto load = takeLoad(request);
  TellovantLog::log<TellovantSKProductLoader>(TellovantLogLevel::Error, "request:didFailWithError:",
                                              "Failed to load product details, error: %s", error.description);
  if (load.finish) load.finish(false);
}

TellovantSKProductLoader::Load TellovantSKProductLoader::takeLoad(const hostkit::ProductsRequest& request) {
  const auto found = loads_.find(&request);
  // An unknown request gives an empty load: no purchases to fill and no finish to call, hence the
  // checks on finish in both callbacks.
  if (found == loads_.end()) return {};
  Load load = std::move(found->second);
  loads_.erase(found);
  return load;
}

}  // namespace tellovant::ios
