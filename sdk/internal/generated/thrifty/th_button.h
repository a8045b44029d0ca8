// The button of a returned post.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Pairs a button's action with its title, both optional, for use inside THContent.
struct THButton : Record<THButton> {
  std::optional<std::string> buttonAction;
  std::optional<std::string> buttonTitle;

  // Action comes before title here, with ids 1 and 2; in THActivityPostContent the title comes
  // first.
  static constexpr auto fields() {
    return std::tuple{field<1, &THButton::buttonAction>("buttonAction"),
                      field<2, &THButton::buttonTitle>("buttonTitle")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty
