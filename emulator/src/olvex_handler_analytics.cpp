// The analytics functions of the emulator's service.
#include "emulator/src/olvex_handler.h"

namespace tellovant::emulator {

bool OlvexHandler::trackAnalyticsEvents(const std::string& sessionId, const olvex::THSuperProperties& commonProperties,
                                        const std::vector<olvex::THAnalyticsBaseEvent>& events) {
  stores_.analytics.trackAnalyticsEvents(sessionId, commonProperties, events);
  return true;
}

}  // namespace tellovant::emulator
