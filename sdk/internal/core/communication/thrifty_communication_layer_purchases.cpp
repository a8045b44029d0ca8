// The purchase operations of ThriftyCommunicationLayer: receipts go to the server as bytes and its
// records come back unchanged.
#include "sdk/internal/core/communication/thrifty_communication_layer.h"

#include <string>
#include <utility>

#include "sdk/internal/core/communication/thrifty_call_pipeline.h"
#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core::communication {

using namespace pipeline;
using functional::Void;

namespace {

// Turns a null pointer into an empty byte string, so callers that must tell null from empty have
// to test the pointer themselves, as parseLocalPurchaseReceipt does.
thrifty::ByteString byteStringOf(const CommunicationLayer::Bytes& bytes) {
  if (!bytes) return {};
  return thrifty::ByteString(bytes->begin(), bytes->end());
}

}  // namespace

// Uses a hand-written body instead of sessionBody so that the null check runs inside the call. A
// null receipt therefore fails when the body runs, not when this method is called.
ThriftyCommunicationLayer::Observable<std::vector<thrifty::THReceiptOld>>
ThriftyCommunicationLayer::parseLocalPurchaseReceipt(Bytes receiptData) {
  return makeCall(Call<std::vector<thrifty::THReceiptOld>>::to(ThriftyMethods::PARSE_IAP)
                      .make(body<std::vector<thrifty::THReceiptOld>>(
                          [holder = sessionRepoHolder_, receipt = std::move(receiptData)](thrifty::OlvexSync& client) {
                            // The session id is read before the receipt is checked, so if both are
                            // at fault an error from this look-up is the one raised.
                            auto sessionId = sessionIdOf(*holder);
                            if (!receipt) {
                              throw exception::IllegalArgumentException(std::string("receiptData can not be null"));
                            }
                            return client.parseIAP(std::move(sessionId), byteStringOf(receipt));
                          })));
}

// Unlike parseLocalPurchaseReceipt, accepts null for either byte argument and sends empty bytes. A
// checkpoint that was not given goes out as empty text, the same as one given empty.
ThriftyCommunicationLayer::Observable<thrifty::THReceipt> ThriftyCommunicationLayer::validatePurchaseReceipts(
    Bytes receiptData, Bytes receiptSignatureData, OptionalText checkpoint) {
  return makeCall(Call<thrifty::THReceipt>::to(ThriftyMethods::VALIDATE_IAP)
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::validateIAP,
                                        std::make_shared<const thrifty::ByteString>(byteStringOf(receiptData)),
                                        std::make_shared<const thrifty::ByteString>(byteStringOf(receiptSignatureData)),
                                        checkpoint.value_or(std::string()))));
}
}  // namespace tellovant::sdk::internal::core::communication
