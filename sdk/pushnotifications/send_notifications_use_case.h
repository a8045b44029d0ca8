// Sends a notification content to other users: user ids and the receiver placeholders
// (SendNotificationPlaceholders::Receivers) mixed as the host likes, passed on unchanged. One server call
// in the background; the server's summary arrives on the main-thread scheduler. The caller checks that
// the recipients are not empty. Make it with InjectorClass::create.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sdk/internal/core/usecase/async_use_case.h"
#include "sdk/pushnotifications/notification_content.h"
#include "sdk/pushnotifications/notifications_summary.h"

namespace tellovant::sdk::pushnotifications {

class SendNotificationsUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  // The content is converted now. Raises NullPointerException for a null content or callback, before
  // anything is sent.
  void execute(std::vector<std::string> recipients, std::shared_ptr<NotificationContent> content,
               std::shared_ptr<Callback<std::shared_ptr<NotificationsSummary>>> callback);
};

}  // namespace tellovant::sdk::pushnotifications
