// A search of users by display name, with a result limit (20 unless set). The limit is taken as given;
// the search refuses one outside 1 to 20 when it runs. Not synchronised: set it up on one thread, then
// hand it to Tellovant::findUsers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tellovant {

class TellovantUsersQuery final {
 public:
  // The library's query behind this one; defined inside the library.
  struct Shared;

  // Users whose display name matches `text`.
  static std::shared_ptr<TellovantUsersQuery> usersByDisplayName(std::optional<std::string> text);

  explicit TellovantUsersQuery(std::shared_ptr<const Shared> shared);
  ~TellovantUsersQuery();
  TellovantUsersQuery(const TellovantUsersQuery&) = delete;
  TellovantUsersQuery& operator=(const TellovantUsersQuery&) = delete;

  void setLimit(int32_t limit);

  const Shared& shared() const { return *shared_; }

 private:
  const std::shared_ptr<const Shared> shared_;
};

}  // namespace tellovant
