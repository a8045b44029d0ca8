// The purchase functions of the emulator's service.
#include "emulator/src/olvex_handler.h"

namespace tellovant::emulator {

// Lists every transaction in the receipt, whether or not validateIAP has already reported it.
void OlvexHandler::parseIAP(std::vector<olvex::THReceiptOld>& result, const std::string& sessionId,
                            const std::string& receipt) {
  result = stores_.purchases.parseIAP(sessionId, receipt);
}

// The checkpoint decides which transactions come back; an empty one brings all of them and starts
// a new checkpoint.
void OlvexHandler::validateIAP(olvex::THReceipt& result, const std::string& sessionId, const std::string& receipt,
                               const std::string& signature, const std::string& checkpoint) {
  result = stores_.purchases.validateIAP(sessionId, receipt, signature, checkpoint);
}

}  // namespace tellovant::emulator
