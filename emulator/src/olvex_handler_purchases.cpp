// The purchase functions of the emulator's service.
#include "emulator/src/olvex_handler.h"

namespace tellovant::emulator {

void OlvexHandler::parseIAP(std::vector<olvex::THReceiptOld> &, const std::string& sessionId, const std::string&) {
  notServed("parseIAP", sessionId);
}

void OlvexHandler::validateIAP(olvex::THReceipt&, const std::string& sessionId, const std::string&, const std::string&, const std::string&) {
  notServed("validateIAP", sessionId);
}

}  // namespace tellovant::emulator
