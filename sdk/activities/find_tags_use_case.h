// Searches the tags used in a feed. Make it with InjectorClass::create, one per call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdk/activities/tags_query.h"
#include "sdk/callback.h"
#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::activities {

class FindTagsUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  static constexpr int32_t MAX_LIMIT = 20;

  // Delivers the matching tags in the server's order. Raises IllegalArgumentException at once, sending
  // nothing, for a limit of 0 or less ("Limit can not be less than or equal 0"), then above 20 ("Limit
  // can not be greater that 20"), then for a feed name that breaks the feed-name rules. The request
  // carries a copy of the query with the server feed id; the query itself keeps its public name. A null
  // query raises NullPointerException.
  void execute(const std::shared_ptr<TagsQuery>& query, std::shared_ptr<Callback<std::vector<std::string>>> callback);
};

}  // namespace tellovant::sdk::activities
