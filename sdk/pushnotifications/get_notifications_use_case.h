// Lists a page of the signed-in user's notification inbox, in the server's order. One server call in the
// background; the list or the failure arrives on the main-thread scheduler. The caller checks the query.
// Make it with InjectorClass::create.
#pragma once

#include <memory>
#include <vector>

#include "sdk/internal/core/usecase/async_use_case.h"
#include "sdk/pushnotifications/notification.h"
#include "sdk/pushnotifications/notifications_query.h"

namespace tellovant::sdk::pushnotifications {

class GetNotificationsUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  // The query is converted now. Raises NullPointerException for a null query or callback, before
  // anything is sent.
  void execute(std::shared_ptr<NotificationsQuery> query,
               std::shared_ptr<Callback<std::vector<std::shared_ptr<Notification>>>> callback);
};

}  // namespace tellovant::sdk::pushnotifications
