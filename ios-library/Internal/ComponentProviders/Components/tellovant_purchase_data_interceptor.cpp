/*
 * Signals the delegate once per purchased transaction without passing its details; the weak
 * delegate is locked anew each time, so reports stop quietly once it is gone.
 */
#include "ios-library/Internal/ComponentProviders/Components/tellovant_purchase_data_interceptor.h"

namespace tellovant::ios {

void TellovantPurchaseDataInterceptor::updatedTransactions(hostkit::PaymentQueue&,
                                                           const std::vector<hostkit::PaymentTransaction>& transactions) {
  for (const auto& transaction : transactions) {
    if (transaction.state != hostkit::PaymentTransactionState::Purchased) continue;
    if (auto delegate = delegate_.lock()) delegate->onPurchaseIntercepted();
  }
}

}  // namespace tellovant::ios
