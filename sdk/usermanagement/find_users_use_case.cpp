/*
 * Validates a user search at the call, then has AsyncUseCase::execute run it.
 */
#include "sdk/usermanagement/find_users_use_case.h"

#include <string>
#include <utility>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/check.h"

namespace tellovant::sdk::usermanagement {

void FindUsersUseCase::execute(std::shared_ptr<UsersQuery> query, std::shared_ptr<Callback<Result>> callback) {
  using internal::core::util::Check;
  // Must come first, because the limit checks dereference the query.
  if (!query) throw internal::core::exception::NullPointerException(std::string("Query can not be null"));
  Check::Argument::is(query->getLimit() > 0, "Limit can not be less than or equal 0");
  // The upper bound is inclusive: a limit of 20 passes, 21 is refused, and 0 already failed the
  // check above.
  Check::Argument::is(query->getLimit() <= UsersQuery::DEFAULT_LIMIT, "Limit can not be greater that 20");
  AsyncUseCase::execute(communication()->findUsers(std::move(query)), std::move(callback));
}

}  // namespace tellovant::sdk::usermanagement
