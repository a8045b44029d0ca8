// The content of a post or comment to create.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Describes outgoing content as six flat optional texts. The button's title and action sit
// directly in this record, whereas a returned post nests them in a THButton inside THContent.
struct THActivityPostContent : Record<THActivityPostContent> {
  std::optional<std::string> text;
  std::optional<std::string> imageUrl;
  std::optional<std::string> buttonTitle;
  std::optional<std::string> buttonAction;
  std::optional<std::string> language;
  std::optional<std::string> videoUrl;

  // Ids differ from those in THContent for the same names: videoUrl is 6 here and 4 there, so the
  // two lists are not interchangeable.
  static constexpr auto fields() {
    return std::tuple{field<1, &THActivityPostContent::text>("text"),
                      field<2, &THActivityPostContent::imageUrl>("imageUrl"),
                      field<3, &THActivityPostContent::buttonTitle>("buttonTitle"),
                      field<4, &THActivityPostContent::buttonAction>("buttonAction"),
                      field<5, &THActivityPostContent::language>("language"),
                      field<6, &THActivityPostContent::videoUrl>("videoUrl")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty
