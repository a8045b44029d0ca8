// Lists the users who like an activity, one page at a time. Make it with InjectorClass::create, one per
// call.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/activities/post_author.h"
#include "sdk/callback.h"
#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::activities {

class GetActivityLikersUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  // Delivers up to `limit` likers from `offset`, in the server's order. Raises IllegalArgumentException
  // at once, sending nothing, for a negative offset ("Can not create GetActivityLikersUseCase with offset
  // less then 0"), then for a limit of 0 or less ("Can not create GetActivityLikersUseCase with limit
  // equal or less then 0").
  void execute(const std::optional<std::string>& activityId, int32_t offset, int32_t limit,
               std::shared_ptr<Callback<std::vector<std::shared_ptr<PostAuthor>>>> callback);
};

}  // namespace tellovant::sdk::activities
