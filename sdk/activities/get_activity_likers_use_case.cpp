/*
 * Checks the page bounds, then runs the communication layer's likers stream with the callback.
 */
#include "sdk/activities/get_activity_likers_use_case.h"

#include <utility>

#include "sdk/internal/core/util/check.h"

namespace tellovant::sdk::activities {

void GetActivityLikersUseCase::execute(const std::optional<std::string>& activityId, int32_t offset, int32_t limit,
                                       std::shared_ptr<Callback<std::vector<std::shared_ptr<PostAuthor>>>> callback) {
  using internal::core::util::Check;
  // Offset 0 passes but limit 0 does not, and no upper limit is applied here. An offset of -1 with
  // limit 0 reports the offset, as it is checked first.
  Check::Argument::is(offset >= 0, "Can not create GetActivityLikersUseCase with offset less then 0");
  Check::Argument::is(limit > 0, "Can not create GetActivityLikersUseCase with limit equal or less then 0");
  AsyncUseCase::execute(communication()->getActivityLikers(activityId, offset, limit), std::move(callback));
}

}  // namespace tellovant::sdk::activities
