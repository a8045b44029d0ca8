/*
 * Answers product requests from a scripted store shared by the whole process. start settles the
 * outcome at once, under the store's lock, and posts it to the main queue; catalogue changes made
 * after start do not alter that answer. The delegate is looked up only when the task runs, so it
 * can still be set or vanish in between.
 */
#include "hostkit/products_request.h"

#include <mutex>
#include <utility>

#include "hostkit/main_queue.h"

namespace tellovant::hostkit {

namespace {

struct Store {
  std::mutex lock;
  std::vector<Product> catalog;
  size_t failures = 0;
  Error failure;
  std::vector<std::set<std::string>> requests;
};

Store& store() {
  // Allocated once and never destroyed, so requests started while the process exits still find it.
  static auto& instance = *new Store();
  return instance;
}

}  // namespace

void ProductsRequest::start() {
  auto& shared = store();
  std::optional<Error> failure;
  ProductsResponse response;
  {
    std::lock_guard guard(shared.lock);
    // Recorded before the outcome is chosen, so requests that fail are listed too.
    shared.requests.push_back(productIdentifiers_);
    if (shared.failures > 0) {
      --shared.failures;
      failure = shared.failure;
    } else {
      for (const auto& identifier : productIdentifiers_) {
        bool known = false;
        for (const auto& product : shared.catalog) {
          if (product.productIdentifier != identifier) continue;
          response.products.push_back(product);
          known = true;
          // With duplicates in the catalogue the first one wins. Answers follow the sorted order
          // of the identifier set, not the catalogue's.
          break;
        }
        if (!known) response.invalidProductIdentifiers.push_back(identifier);
      }
    }
  }
  // shared_from_this needs the request to be owned by a shared_ptr; the captured reference keeps
  // it alive until the task is done.
  MainQueue::main().post([self = shared_from_this(), failure = std::move(failure), response = std::move(response)] {
    auto delegate = self->delegate_.lock();
    if (!delegate) return;
    if (failure) {
      delegate->didFailWithError(*self, *failure);
    } else {
      delegate->didReceiveResponse(*self, response);
    }
  });
}

void ProductsRequest::setCatalog(std::vector<Product> products) {
  std::lock_guard guard(store().lock);
  store().catalog = std::move(products);
}

void ProductsRequest::failNextRequests(size_t count, Error error) {
  std::lock_guard guard(store().lock);
  // Replaces the count left from an earlier call and does not add to it.
  store().failures = count;
  store().failure = std::move(error);
}

std::vector<std::set<std::string>> ProductsRequest::requestsMade() {
  std::lock_guard guard(store().lock);
  return store().requests;
}

void ProductsRequest::reset() {
  std::lock_guard guard(store().lock);
  store().catalog.clear();
  // The stored error may stay, since start reads it only while the count is above zero.
  store().failures = 0;
  store().requests.clear();
}

}  // namespace tellovant::hostkit
