// Counts the signed-in user's notifications that match a count query. One server call in the background;
// the count or the failure arrives on the main-thread scheduler. Make it with InjectorClass::create.
#pragma once

#include <cstdint>
#include <memory>

#include "sdk/internal/core/usecase/async_use_case.h"
#include "sdk/pushnotifications/notifications_query.h"

namespace tellovant::sdk::pushnotifications {

class GetNotificationsCountUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  // The query is converted now. Raises NullPointerException for a null query or callback, before
  // anything is sent.
  void execute(std::shared_ptr<NotificationsCountQuery> query, std::shared_ptr<Callback<int32_t>> callback);
};

}  // namespace tellovant::sdk::pushnotifications
