// A search of users by display name, with a result limit (20 unless changed). Values are not checked
// here; the search use case validates the limit. Not synchronised: set it up on one thread, then share
// it read-only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tellovant::sdk::usermanagement {

class UsersQuery : public std::enable_shared_from_this<UsersQuery> {
 public:
  static constexpr int32_t DEFAULT_LIMIT = 20;

  UsersQuery(const UsersQuery&) = delete;
  UsersQuery& operator=(const UsersQuery&) = delete;

  // A query for users whose display name matches `query`, with the default limit.
  static std::shared_ptr<UsersQuery> usersByDisplayName(std::optional<std::string> query) {
    return std::shared_ptr<UsersQuery>(new UsersQuery(std::move(query)));
  }

  // Sets the limit and returns this same query.
  std::shared_ptr<UsersQuery> withLimit(int32_t limit) {
    limit_ = limit;
    return shared_from_this();
  }

  const std::optional<std::string>& getQuery() const { return query_; }
  int32_t getLimit() const { return limit_; }

 private:
  explicit UsersQuery(std::optional<std::string> query) : query_(std::move(query)) {}

  const std::optional<std::string> query_;
  int32_t limit_ = DEFAULT_LIMIT;
};

}  // namespace tellovant::sdk::usermanagement
