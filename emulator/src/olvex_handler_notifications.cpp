// The push and notification functions of the emulator's service, served by the NotificationStore.
#include "emulator/src/olvex_handler.h"

namespace tellovant::emulator {

// The store's call yields nothing to pass on, so true stands for "did not throw".
bool OlvexHandler::registerPushTarget(const std::string& sessionId, const olvex::THPushTarget& pushTargetData) {
  stores_.notifications.registerPushTarget(sessionId, pushTargetData);
  return true;
}

// The true returned here confirms the call and is not the new setting: switching off with enabled
// = false also answers true. Read the setting with isPushNotificationsEnabled.
bool OlvexHandler::setPushNotificationsEnabled(const std::string& sessionId, const bool enabled) {
  stores_.notifications.setPushNotificationsEnabled(sessionId, enabled);
  return true;
}

bool OlvexHandler::isPushNotificationsEnabled(const std::string& sessionId) {
  return stores_.notifications.isPushNotificationsEnabled(sessionId);
}

// The summary comes from the store's send and is assigned after it returns, so an exception leaves
// the result as it was.
void OlvexHandler::sendPushNotification(olvex::THNotificationsSummary& result, const std::string& sessionId,
                                        const olvex::THCustomNotification& notification) {
  result = stores_.notifications.send(sessionId, notification);
}

void OlvexHandler::getNotificationsList(std::vector<olvex::THNotification>& result, const std::string& sessionId,
                                        const olvex::THNotificationsQuery& query) {
  result = stores_.notifications.list(sessionId, query);
}

// Despite its name, the query parameter carries the change to make; the answer is true unless
// setStatus throws.
bool OlvexHandler::setNotificationsStatus(const std::string& sessionId,
                                          const olvex::THNotificationsSetStatusParams& query) {
  stores_.notifications.setStatus(sessionId, query);
  return true;
}

// Takes the same query type as getNotificationsList but returns only a number.
int32_t OlvexHandler::getNotificationsCount(const std::string& sessionId, const olvex::THNotificationsQuery& query) {
  return stores_.notifications.count(sessionId, query);
}

}  // namespace tellovant::emulator
