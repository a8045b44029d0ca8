/*
 * Chains two steps: a server call that marks one notification id as read, then the delivery use
 * case, started from the completion callback. Success and failure both end in the same delivery
 * call, so a failed request costs only log entries. The callback shares ownership of the container
 * and of the delivery use case, which keeps both alive while the answer is pending.
 */
#include "sdk/pushnotifications/mark_notification_as_read_and_invoke_listener_use_case.h"

#include <string>
#include <utility>
#include <vector>

#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/pushnotifications/invoke_notification_listeners_and_mart_as_sent_use_case.h"

namespace tellovant::sdk::pushnotifications {

namespace {

internal::core::log::Log& logger() {
  return internal::core::log::TvLog::of<MarkNotificationAsReadAndInvokeListenerUseCase>();
}

// Delivers the container whatever the outcome of marking it read.
class DeliverAfterwards final : public CompletionCallback {
 public:
  DeliverAfterwards(std::shared_ptr<VisibleNotificationContainer> container,
                    std::shared_ptr<InvokeNotificationListenersAndMartAsSentUseCase> delivery)
      : container_(std::move(container)), delivery_(std::move(delivery)) {}

  void onSuccess() override { delivery_->execute(container_); }
  void onFailure(TellovantExceptionPtr error) override {
    // The text falls back to "null" both when there is no error object and when the error has no
    // message.
    logger().warn("Failed to mark notification as read: %s", error ? error->message().value_or("null") : "null");
    logger().warn(error.exceptionPtr());
    delivery_->execute(container_);
  }

 private:
  std::shared_ptr<VisibleNotificationContainer> container_;
  std::shared_ptr<InvokeNotificationListenersAndMartAsSentUseCase> delivery_;
};

}  // namespace

void MarkNotificationAsReadAndInvokeListenerUseCase::execute(
    const std::shared_ptr<VisibleNotificationContainer>& container) {
  if (!container)
    throw internal::core::exception::IllegalArgumentException(std::string("Notification can not be null"));
  // Created before the server call is made, so an error raised while building it reaches the
  // caller with nothing marked read yet.
  auto delivery = internal::core::component::InjectorClass::create<InvokeNotificationListenersAndMartAsSentUseCase>();
  AsyncUseCase::execute(
      communication()->setNotificationsRead(std::vector<std::string>{container->getNotification()->getId()}, true),
      std::make_shared<DeliverAfterwards>(container, std::move(delivery)));
}

}  // namespace tellovant::sdk::pushnotifications
