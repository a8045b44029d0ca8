// Queries of the user's notification inbox: a page of notifications (TellovantNotificationsQuery) or
// their count (TellovantNotificationsCountQuery), of every type or only some, read, unread or both.
// Setters change the query in place until it is handed to a call; the library checks the values when
// the call runs. Not synchronised: set a query up on one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tellovant {

class TellovantNotificationsQuery final {
 public:
  // Paging filter values of setFilter.
  static constexpr int64_t FilterNone = 0;
  static constexpr int64_t FilterOlder = 1;
  static constexpr int64_t FilterNewer = 2;

  // The library's query behind this one; defined inside the library.
  struct Shared;

  // Every notification, only read ones, or only unread ones; every type, 20 per page.
  static std::shared_ptr<TellovantNotificationsQuery> readAndUnread();
  static std::shared_ptr<TellovantNotificationsQuery> read();
  static std::shared_ptr<TellovantNotificationsQuery> unread();

  explicit TellovantNotificationsQuery(std::shared_ptr<const Shared> shared);
  ~TellovantNotificationsQuery();
  TellovantNotificationsQuery(const TellovantNotificationsQuery&) = delete;
  TellovantNotificationsQuery& operator=(const TellovantNotificationsQuery&) = delete;

  // Only these type codes; an empty list asks for every type.
  void setTypes(const std::vector<int64_t>& types);
  void setAllTypes();
  // The notifications older (FilterOlder) or newer (FilterNewer) than the one named; FilterNone or any
  // other value sets no filter.
  void setFilter(int64_t filter, std::optional<std::string> notificationId);
  void setLimit(int32_t limit);

  const Shared& shared() const { return *shared_; }

 private:
  const std::shared_ptr<const Shared> shared_;
};

class TellovantNotificationsCountQuery final {
 public:
  // The library's query behind this one; defined inside the library.
  struct Shared;

  static std::shared_ptr<TellovantNotificationsCountQuery> readAndUnread();
  static std::shared_ptr<TellovantNotificationsCountQuery> read();
  static std::shared_ptr<TellovantNotificationsCountQuery> unread();

  explicit TellovantNotificationsCountQuery(std::shared_ptr<const Shared> shared);
  ~TellovantNotificationsCountQuery();
  TellovantNotificationsCountQuery(const TellovantNotificationsCountQuery&) = delete;
  TellovantNotificationsCountQuery& operator=(const TellovantNotificationsCountQuery&) = delete;

  void setTypes(const std::vector<int64_t>& types);
  void setAllTypes();

  const Shared& shared() const { return *shared_; }

 private:
  const std::shared_ptr<const Shared> shared_;
};

}  // namespace tellovant
