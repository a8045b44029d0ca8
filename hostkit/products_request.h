// The stand-in for the App Store's product requests: an app asks for the details (title, price,
// currency) of products by identifier and hears back on the main queue, once, with the products the
// store knows and the identifiers it calls invalid, or with an error. There is no store on this
// machine: its catalogue is scripted (setCatalog, failNextRequests), and every request made is recorded
// so tests can see what was asked. Thread-safe; the delegate is held weakly and called outside every
// lock.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hostkit/error.h"

namespace tellovant::hostkit {

struct Product {
  std::string productIdentifier;
  std::string localizedTitle;
  double price = 0.0;
  // The currency code of the product's price locale; none when the locale gives none.
  std::optional<std::string> currencyCode;
};

struct ProductsResponse {
  std::vector<Product> products;
  std::vector<std::string> invalidProductIdentifiers;
};

class ProductsRequest;

class ProductsRequestDelegate {
 public:
  virtual ~ProductsRequestDelegate() = default;
  // The answer to `request`; called on the main thread.
  virtual void didReceiveResponse(ProductsRequest& request, const ProductsResponse& response) = 0;
  // The request failed; called on the main thread instead of didReceiveResponse.
  virtual void didFailWithError(ProductsRequest& request, const Error& error) = 0;
};

class ProductsRequest : public std::enable_shared_from_this<ProductsRequest> {
 public:
  explicit ProductsRequest(std::set<std::string> productIdentifiers)
      : productIdentifiers_(std::move(productIdentifiers)) {}
  ProductsRequest(const ProductsRequest&) = delete;
  ProductsRequest& operator=(const ProductsRequest&) = delete;

  const std::set<std::string>& productIdentifiers() const { return productIdentifiers_; }
  void setDelegate(std::weak_ptr<ProductsRequestDelegate> delegate) { delegate_ = std::move(delegate); }

  // Sends the request; the answer comes later on the process's main queue. The request keeps itself
  // alive until it has answered. Make it with std::make_shared.
  void start();

  // Scripting: the products the store knows from now on (replacing the earlier catalogue); any other
  // identifier asked for is answered as invalid.
  static void setCatalog(std::vector<Product> products);
  // Scripting: the next `count` requests fail with `error` instead of answering.
  static void failNextRequests(size_t count, Error error);
  // The identifiers of each request started so far, oldest first.
  static std::vector<std::set<std::string>> requestsMade();
  // Forgets the catalogue, the scripted failures and the recorded requests.
  static void reset();

 private:
  const std::set<std::string> productIdentifiers_;
  std::weak_ptr<ProductsRequestDelegate> delegate_;
};

}  // namespace tellovant::hostkit
