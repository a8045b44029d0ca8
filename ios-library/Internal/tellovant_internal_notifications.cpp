// The bridge's operations for notifications and push.
#include <utility>

#include "ios-library/Internal/Utils/tellovant_callbacks.h"
#include "ios-library/Internal/tellovant_internal.h"
#include "ios-library/PushNotifications/tellovant_notification_shared.h"
#include "sdk/tellovant_shared.h"

namespace tellovant::ios {

// This signature has no failure block, so run gets the body alone. The handler is checked before
// it is moved, because afterwards a given one could look like a missing one. The core receives a
// listener around what safeNotificationHandler returns, not the host's handler itself.
void TellovantInternal::setNotificationHandler(TellovantNotificationHandler handler) {
  executionPolicy_->run([&] {
    checkNotNil(handler, "Notification handler");
    shared().setNotificationListener(
        std::make_shared<TellovantNotificationListener>(safeNotificationHandler(std::move(handler))));
  });
}

void TellovantInternal::registerForPushNotifications() {
  executionPolicy_->run([&] { shared().registerForPushNotifications(); });
}

// The blocks are checked before success is moved into the callback, since a moved-from block could
// read as missing. failure goes in without std::move because run takes the same block as its
// second argument and may still need it. The token is not checked here, so an absent one reaches
// the core as it is.
void TellovantInternal::registerOnPushServerWithToken(Text token, TellovantBlock success, Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        shared().registerOnPushServer(std::move(token),
                                      TellovantCompletionCallback::callbackWithSuccess(std::move(success), failure));
      },
      failure);
}

void TellovantInternal::setPushNotificationsEnabled(bool enabled, TellovantBlock success, Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        shared().setPushNotificationsEnabled(
            enabled, TellovantCompletionCallback::callbackWithSuccess(std::move(success), failure));
      },
      failure);
}

void TellovantInternal::isPushNotificationsEnabledWithSuccess(Result<bool> success, Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        // The answer carries a value, so the callback is the one made for bool; the completion
        // callback of the two operations above passes none on.
        shared().isPushNotificationsEnabled(
            TellovantSharedCallback<bool>::callbackWithSuccess(std::move(success), failure));
      },
      failure);
}

void TellovantInternal::notificationsWithQuery(std::shared_ptr<TellovantNotificationsQuery> query,
                                               Result<List<TellovantNotification>> success, Failure failure) {
  executionPolicy_->run(
      [&] {
        // The query is checked ahead of the blocks, so a call that lacks both stops at the query.
        // The check must also stay ahead of the core call, which dereferences the pointer.
        checkNotNil(query, "Query");
        checkBlocks(success, failure);
        shared().getNotifications(query->shared().query, TellovantMapperCallback::mapListTo<TellovantNotification>(
                                                             std::move(success), failure));
      },
      failure);
}

void TellovantInternal::notificationsCountWithQuery(std::shared_ptr<TellovantNotificationsCountQuery> query,
                                                    Result<int32_t> success, Failure failure) {
  executionPolicy_->run(
      [&] {
        checkNotNil(query, "Query");
        checkBlocks(success, failure);
        shared().getNotificationsCount(
            query->shared().query, TellovantSharedCallback<int32_t>::callbackWithSuccess(std::move(success), failure));
      },
      failure);
}

void TellovantInternal::setNotificationsRead(Ids notificationIds, bool read, TellovantBlock success, Failure failure) {
  executionPolicy_->run(
      [&] {
        checkNotNil(notificationIds, "Notifications");
        checkBlocks(success, failure);
        shared().setNotificationsRead(std::move(notificationIds), read,
                                      TellovantCompletionCallback::callbackWithSuccess(std::move(success), failure));
      },
      failure);
}

void TellovantInternal::sendNotification(Ids userIds, std::shared_ptr<TellovantNotificationContent> content,
                                         Result<std::shared_ptr<TellovantNotificationsSummary>> success,
                                         Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        // content may be null: the test avoids the dereference and the core gets nullptr instead.
        // userIds is passed on without a check as well, unlike the ids in setNotificationsRead, so
        // neither is turned away at this point.
        shared().sendNotification(
            std::move(userIds), content ? content->shared().content : nullptr,
            TellovantMapperCallback::mapTo<TellovantNotificationsSummary>(std::move(success), failure));
      },
      failure);
}

}  // namespace tellovant::ios
