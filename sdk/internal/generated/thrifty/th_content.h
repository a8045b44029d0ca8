// The content of a returned post.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_button.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Holds the text, image, button and video of a returned post as independent optionals, so the type
// allows any mix of them, even none.
struct THContent : Record<THContent> {
  std::optional<std::string> text;
  std::optional<std::string> imageUrl;
  // A present button may still lack its title or its action, so each level needs its own test.
  std::optional<THButton> button;
  std::optional<std::string> videoUrl;

  static constexpr auto fields() {
    return std::tuple{field<1, &THContent::text>("text"),
                      field<2, &THContent::imageUrl>("imageUrl"),
                      field<3, &THContent::button>("button"),
                      field<4, &THContent::videoUrl>("videoUrl")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty
