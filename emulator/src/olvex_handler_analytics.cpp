// The analytics functions of the emulator's service.
#include "emulator/src/olvex_handler.h"

namespace tellovant::emulator {

bool OlvexHandler::trackAnalyticsEvents(const std::string& sessionId, const olvex::THSuperProperties&, const std::vector<olvex::THAnalyticsBaseEvent> &) {
  notServed("trackAnalyticsEvents", sessionId);
}

}  // namespace tellovant::emulator
