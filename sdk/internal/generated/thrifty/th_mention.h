// One mention inside the text of a returned post.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Ties two indexes, a user id and a type string to field ids 1 to 4, which Record can reach
// through fields(). A missing startIdx stays distinct from index 0.
struct THMention : Record<THMention> {
  std::optional<int32_t> startIdx;
  std::optional<int32_t> endIdx;
  std::optional<std::string> userId;
  std::optional<std::string> type;

  // A new member needs an entry here as well, or it is absent from the tuple.
  static constexpr auto fields() {
    return std::tuple{field<1, &THMention::startIdx>("startIdx"),
                      field<2, &THMention::endIdx>("endIdx"),
                      field<3, &THMention::userId>("userId"),
                      field<4, &THMention::type>("type")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty
