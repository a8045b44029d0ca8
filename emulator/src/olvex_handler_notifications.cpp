// The push and notification functions of the emulator's service.
#include "emulator/src/olvex_handler.h"

namespace tellovant::emulator {

bool OlvexHandler::registerPushTarget(const std::string& sessionId, const olvex::THPushTarget&) {
  notServed("registerPushTarget", sessionId);
}

bool OlvexHandler::setPushNotificationsEnabled(const std::string& sessionId, const bool) {
  notServed("setPushNotificationsEnabled", sessionId);
}

bool OlvexHandler::isPushNotificationsEnabled(const std::string& sessionId) {
  notServed("isPushNotificationsEnabled", sessionId);
}

void OlvexHandler::sendPushNotification(olvex::THNotificationsSummary&, const std::string& sessionId, const olvex::THCustomNotification&) {
  notServed("sendPushNotification", sessionId);
}

void OlvexHandler::getNotificationsList(std::vector<olvex::THNotification> &, const std::string& sessionId, const olvex::THNotificationsQuery&) {
  notServed("getNotificationsList", sessionId);
}

bool OlvexHandler::setNotificationsStatus(const std::string& sessionId, const olvex::THNotificationsSetStatusParams&) {
  notServed("setNotificationsStatus", sessionId);
}

int32_t OlvexHandler::getNotificationsCount(const std::string& sessionId, const olvex::THNotificationsQuery&) {
  notServed("getNotificationsCount", sessionId);
}

}  // namespace tellovant::emulator
