// Searches users by display name: references to the users found, in the server's order. Make it with
// InjectorClass::create.
#pragma once

#include <memory>
#include <vector>

#include "sdk/callback.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/async_use_case.h"
#include "sdk/usermanagement/user_reference.h"
#include "sdk/usermanagement/users_query.h"

namespace tellovant::sdk::usermanagement {

class FindUsersUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  using Result = std::vector<std::shared_ptr<UserReference>>;

  FindUsersUseCase() = default;

  // Sends the query. Raises at once, before anything is sent: NullPointerException "Query can not be
  // null"; IllegalArgumentException "Limit can not be less than or equal 0" or "Limit can not be
  // greater that 20" for a limit outside 1 to 20; NullPointerException for a null callback.
  void execute(std::shared_ptr<UsersQuery> query, std::shared_ptr<Callback<Result>> callback);

  static auto injection() {
    return internal::core::component::describe<FindUsersUseCase>().extends<internal::core::usecase::AsyncUseCase>();
  }
};

}  // namespace tellovant::sdk::usermanagement
