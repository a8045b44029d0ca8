/*
 * Gives the host app its notification queries, notification content and read results on top of
 * core SDK objects. The factories create a core object and wrap it through ios::wrapShared; the
 * setters then change that same core object through shared_, so a query or content is set up first
 * and then handed to a call such as TellovantUser::notificationsWithQuery. Results travel the
 * other way: the two functions in tellovant::ios copy values out of core objects into host objects
 * instead of wrapping them.
 */
#include <tellovant/notification.h>
#include <tellovant/notification_content.h>
#include <tellovant/notifications_query.h>

#include <utility>

#include "ios-library/Internal/Extensions/tellovant_conversions.h"
#include "ios-library/Internal/Extensions/tellovant_wrap.h"
#include "ios-library/PushNotifications/tellovant_notification_shared.h"

namespace tellovant {

using sdk::pushnotifications::NotificationContent;
using sdk::pushnotifications::NotificationsCountQuery;
using sdk::pushnotifications::NotificationsQuery;

namespace {

// The vector's range constructor converts one element at a time, keeping order and duplicates, and
// an empty list stays empty. Values must fit int32_t to arrive unchanged: 4294967297, which is
// 2^32 + 1, arrives as 1.
std::vector<int32_t> typeCodes(const std::vector<int64_t>& types) {
  return std::vector<int32_t>(types.begin(), types.end());
}

}  // namespace

std::shared_ptr<TellovantNotificationsQuery> TellovantNotificationsQuery::readAndUnread() {
  return ios::wrapShared<TellovantNotificationsQuery>(NotificationsQuery::readAndUnread());
}
std::shared_ptr<TellovantNotificationsQuery> TellovantNotificationsQuery::read() {
  return ios::wrapShared<TellovantNotificationsQuery>(NotificationsQuery::read());
}
std::shared_ptr<TellovantNotificationsQuery> TellovantNotificationsQuery::unread() {
  return ios::wrapShared<TellovantNotificationsQuery>(NotificationsQuery::unread());
}
// The setters dereference shared_ and its query directly, so both must be non-null. The const
// covers only the Shared struct, whose pointer cannot be replaced; the query it points to can
// still be changed, and the setters rely on that.
TellovantNotificationsQuery::TellovantNotificationsQuery(std::shared_ptr<const Shared> shared)
    : shared_(std::move(shared)) {}
TellovantNotificationsQuery::~TellovantNotificationsQuery() = default;
// Whatever ofTypes returns is dropped, so the setter depends on the core call changing the query
// in place. The other setters in this class work the same way.
void TellovantNotificationsQuery::setTypes(const std::vector<int64_t>& types) {
  shared_->query->ofTypes(typeCodes(types));
}
void TellovantNotificationsQuery::setAllTypes() { shared_->query->ofAllTypes(); }
// The host's number becomes a core filter through fromOrdinal, so the numbers the host uses must
// keep matching the core's ordinals.
void TellovantNotificationsQuery::setFilter(int64_t filter, std::optional<std::string> notificationId) {
  shared_->query->withFilter(NotificationsQuery::Filter::fromOrdinal(filter), std::move(notificationId));
}
void TellovantNotificationsQuery::setLimit(int32_t limit) { shared_->query->withLimit(limit); }

std::shared_ptr<TellovantNotificationsCountQuery> TellovantNotificationsCountQuery::readAndUnread() {
  return ios::wrapShared<TellovantNotificationsCountQuery>(NotificationsCountQuery::readAndUnread());
}
std::shared_ptr<TellovantNotificationsCountQuery> TellovantNotificationsCountQuery::read() {
  return ios::wrapShared<TellovantNotificationsCountQuery>(NotificationsCountQuery::read());
}
std::shared_ptr<TellovantNotificationsCountQuery> TellovantNotificationsCountQuery::unread() {
  return ios::wrapShared<TellovantNotificationsCountQuery>(NotificationsCountQuery::unread());
}
TellovantNotificationsCountQuery::TellovantNotificationsCountQuery(std::shared_ptr<const Shared> shared)
    : shared_(std::move(shared)) {}
TellovantNotificationsCountQuery::~TellovantNotificationsCountQuery() = default;
// Uses the same conversion as TellovantNotificationsQuery::setTypes, so one list of types selects
// the same codes for a count as for a listing.
void TellovantNotificationsCountQuery::setTypes(const std::vector<int64_t>& types) {
  shared_->query->ofTypes(typeCodes(types));
}
void TellovantNotificationsCountQuery::setAllTypes() { shared_->query->ofAllTypes(); }

std::shared_ptr<TellovantNotificationContent> TellovantNotificationContent::withText(std::optional<std::string> text) {
  return ios::wrapShared<TellovantNotificationContent>(NotificationContent::notificationWithText(std::move(text)));
}
std::shared_ptr<TellovantNotificationContent> TellovantNotificationContent::withTemplateName(
    std::optional<std::string> templateName) {
  return ios::wrapShared<TellovantNotificationContent>(
      NotificationContent::notificationFromTemplate(std::move(templateName)));
}
TellovantNotificationContent::TellovantNotificationContent(std::shared_ptr<const Shared> shared)
    : shared_(std::move(shared)) {}
TellovantNotificationContent::~TellovantNotificationContent() = default;
void TellovantNotificationContent::setText(std::optional<std::string> text) {
  shared_->content->withText(std::move(text));
}
void TellovantNotificationContent::setTitle(std::optional<std::string> title) {
  shared_->content->withTitle(std::move(title));
}
void TellovantNotificationContent::setTemplateName(std::optional<std::string> templateName) {
  shared_->content->withTemplateName(std::move(templateName));
}
// The core takes a 32-bit action code, so the host's number must fit int32_t to arrive unchanged.
void TellovantNotificationContent::setActionType(int64_t actionType) {
  shared_->content->withAction(static_cast<int32_t>(actionType));
}
// The host passes value first, the core takes key first. Both are strings, so a mix-up would still
// compile and store the pair the wrong way round: ("42", "level") must reach the core as ("level",
// "42").
void TellovantNotificationContent::addActionDataValue(std::string value, std::string key) {
  shared_->content->addActionData(std::move(key), std::move(value));
}
void TellovantNotificationContent::addActionData(const TellovantDictionary& actionData) {
  shared_->content->addActionData(ios::asHashMap(actionData));
}
// Swaps value and key for the core just as addActionDataValue does.
void TellovantNotificationContent::addTemplatePlaceholderValue(std::string value, std::string key) {
  shared_->content->addTemplatePlaceholder(std::move(key), std::move(value));
}
void TellovantNotificationContent::addTemplatePlaceholders(const TellovantDictionary& placeholders) {
  shared_->content->addTemplatePlaceholders(ios::asHashMap(placeholders));
}

}  // namespace tellovant

namespace tellovant::ios {

// The values are passed by position, so their order must match the constructor's, with the title
// before the text. The action data is turned from a core map into a host dictionary on the way.
std::shared_ptr<TellovantNotification> notificationFromSharedNotification(
    const std::shared_ptr<sdk::pushnotifications::Notification>& notification) {
  if (!notification) return nullptr;
  return std::make_shared<TellovantNotification>(
      notification->getId(), notification->getType(), notification->getActionType(), notification->getCreatedAt(),
      dictionaryWithCoreMap(notification->getActionData()), notification->wasRead(), notification->getTitle(),
      notification->getText());
}

// The count of successful sends is the one value carried over into the host's summary.
std::shared_ptr<TellovantNotificationsSummary> makeNotificationsSummary(
    const std::shared_ptr<sdk::pushnotifications::NotificationsSummary>& summary) {
  if (!summary) return nullptr;
  return std::make_shared<TellovantNotificationsSummary>(summary->getSuccessfullySentCount());
}

}  // namespace tellovant::ios
