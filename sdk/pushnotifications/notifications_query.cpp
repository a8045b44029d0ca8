/*
 * Collects the criteria of a notification listing and of a notification count in a data_ member. A
 * factory fixes the read state, and the chained setters then replace the remaining criteria in
 * place, so the last call for a criterion wins. Values are stored as given, without checks.
 */
#include "sdk/pushnotifications/notifications_query.h"

#include <utility>

namespace tellovant::sdk::pushnotifications {

// The read state has three values: true for read, false for unread, and nullopt for no
// restriction. Limit and filter get defaults here, so a query is usable without any setter call.
NotificationsQuery::NotificationsQuery(std::optional<bool> isRead) : data_(isRead) {
  data_.limit = DEFAULT_LIMIT;
  data_.filter = Filter::NO_FILTER;
}

std::shared_ptr<NotificationsQuery> NotificationsQuery::readAndUnread() {
  return std::shared_ptr<NotificationsQuery>(new NotificationsQuery(std::nullopt));
}
std::shared_ptr<NotificationsQuery> NotificationsQuery::read() {
  return std::shared_ptr<NotificationsQuery>(new NotificationsQuery(true));
}
std::shared_ptr<NotificationsQuery> NotificationsQuery::unread() {
  return std::shared_ptr<NotificationsQuery>(new NotificationsQuery(false));
}

// Zero and negative limits are stored too.
NotificationsQuery& NotificationsQuery::withLimit(int32_t limit) {
  data_.limit = limit;
  return *this;
}

// Filter and id are replaced as a pair, so passing nullopt as the id drops the one from an earlier
// call.
NotificationsQuery& NotificationsQuery::withFilter(std::optional<Filter> filter,
                                                   std::optional<std::string> notificationId) {
  data_.filter = filter;
  data_.filteringNotificationId = std::move(notificationId);
  return *this;
}

// An empty list stands for all types, so ofTypes with an empty vector leaves the same state.
NotificationsQuery& NotificationsQuery::ofAllTypes() {
  data_.types.clear();
  return *this;
}

NotificationsQuery& NotificationsQuery::ofTypes(std::vector<int32_t> types) {
  data_.types = std::move(types);
  return *this;
}

std::shared_ptr<NotificationsCountQuery> NotificationsCountQuery::readAndUnread() {
  return std::shared_ptr<NotificationsCountQuery>(new NotificationsCountQuery(std::nullopt));
}
std::shared_ptr<NotificationsCountQuery> NotificationsCountQuery::read() {
  return std::shared_ptr<NotificationsCountQuery>(new NotificationsCountQuery(true));
}
std::shared_ptr<NotificationsCountQuery> NotificationsCountQuery::unread() {
  return std::shared_ptr<NotificationsCountQuery>(new NotificationsCountQuery(false));
}

NotificationsCountQuery& NotificationsCountQuery::ofAllTypes() {
  data_.types.clear();
  return *this;
}

// Replaces the earlier list instead of adding to it: ofTypes({1}) followed by ofTypes({2}) keeps
// only 2.
NotificationsCountQuery& NotificationsCountQuery::ofTypes(std::vector<int32_t> types) {
  data_.types = std::move(types);
  return *this;
}

}  // namespace tellovant::sdk::pushnotifications
