// The inbox queries: NotificationsQuery lists a page of the user's notifications, NotificationsCountQuery
// counts them. Both hold a NotificationQueryData, the record the wire conversion reads through
// NotificationsQueryAccessHelper. Setters return the query; no argument is range-checked (a negative or
// zero limit is sent as given). Not synchronised: build a query on one thread, then hand it over.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/internal/core/util/named_enum.h"

namespace tellovant::sdk::pushnotifications {

// Which side of a named notification a page lies on; NotificationsQuery::Filter.
class NotificationsQueryFilter : public internal::core::util::NamedEnum<NotificationsQueryFilter> {
 public:
  enum Value : int32_t { NO_FILTER, OLDER, NEWER };
  static constexpr std::array<std::string_view, 3> NAMES{"NO_FILTER", "OLDER", "NEWER"};

  constexpr NotificationsQueryFilter(Value value) : NamedEnum(value) {}
  constexpr operator Value() const { return static_cast<Value>(ordinal()); }
};

// What both queries ask for.
struct NotificationQueryData {
  explicit NotificationQueryData(std::optional<bool> readStatus) : isRead(readStatus) {}

  // The page size; 0 for a count.
  int32_t limit = 0;
  // The type codes asked for; empty means every type.
  std::vector<int32_t> types;
  // true: read only, false: unread only, absent: both. Fixed at construction.
  const std::optional<bool> isRead;
  // Absent for a count.
  std::optional<NotificationsQueryFilter> filter;
  // The notification the filter is relative to.
  std::optional<std::string> filteringNotificationId;
};

class NotificationsQuery {
 public:
  using Filter = NotificationsQueryFilter;
  static constexpr int32_t DEFAULT_LIMIT = 20;

  // A query of read and unread, only read, or only unread notifications of every type, limit 20,
  // without filter.
  static std::shared_ptr<NotificationsQuery> readAndUnread();
  static std::shared_ptr<NotificationsQuery> read();
  static std::shared_ptr<NotificationsQuery> unread();

  NotificationsQuery& withLimit(int32_t limit);
  // Notifications older or newer than the one named; NO_FILTER or an absent filter ignores the id.
  NotificationsQuery& withFilter(std::optional<Filter> filter, std::optional<std::string> notificationId);
  NotificationsQuery& ofAllTypes();
  // Only these type codes (copied).
  NotificationsQuery& ofTypes(std::vector<int32_t> types);

 private:
  friend class NotificationsQueryAccessHelper;
  explicit NotificationsQuery(std::optional<bool> isRead);

  NotificationQueryData data_;
};

class NotificationsCountQuery {
 public:
  // A count of read and unread, only read, or only unread notifications of every type.
  static std::shared_ptr<NotificationsCountQuery> readAndUnread();
  static std::shared_ptr<NotificationsCountQuery> read();
  static std::shared_ptr<NotificationsCountQuery> unread();

  NotificationsCountQuery& ofAllTypes();
  NotificationsCountQuery& ofTypes(std::vector<int32_t> types);

 private:
  friend class NotificationsQueryAccessHelper;
  explicit NotificationsCountQuery(std::optional<bool> isRead) : data_(isRead) {}

  NotificationQueryData data_;
};

// The core's access to what a query holds.
class NotificationsQueryAccessHelper {
 public:
  NotificationsQueryAccessHelper() = delete;

  static const NotificationQueryData& getQueryData(const NotificationsQuery& query) { return query.data_; }
  static const NotificationQueryData& getQueryData(const NotificationsCountQuery& query) { return query.data_; }
};

}  // namespace tellovant::sdk::pushnotifications
