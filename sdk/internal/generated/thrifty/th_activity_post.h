// A post or a comment as the server returns it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_content.h"
#include "sdk/internal/generated/thrifty/th_mention.h"
#include "sdk/internal/generated/thrifty/th_post_author.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Carries one returned post or comment as optional members, with content, author and mentions
// nested by value. THContent nests a THButton in turn, so reaching a button's title takes a
// presence test on content, on button and on the title itself.
struct THActivityPost : Record<THActivityPost> {
  std::optional<std::string> id;
  std::optional<THContent> content;
  std::optional<THPostAuthor> author;
  // This time and both sticky bounds are 32-bit, unlike the 64-bit deviceTime of
  // THAnalyticsBaseEvent; a value above 2147483647 does not fit.
  std::optional<int32_t> createdAt;
  std::optional<int32_t> stickyStart;
  std::optional<int32_t> stickyEnd;
  std::optional<int32_t> commentsCount;
  std::optional<int32_t> likesCount;
  // Has three states: absent, false and true. Using the optional itself as a condition tells only
  // that a value is present, so a present false would pass.
  std::optional<bool> likedByMe;
  std::optional<std::string> feedId;
  std::optional<std::vector<THMention>> mentions;

  static constexpr auto fields() {
    return std::tuple{field<1, &THActivityPost::id>("id"),
                      field<2, &THActivityPost::content>("content"),
                      field<3, &THActivityPost::author>("author"),
                      field<4, &THActivityPost::createdAt>("createdAt"),
                      field<5, &THActivityPost::stickyStart>("stickyStart"),
                      field<6, &THActivityPost::stickyEnd>("stickyEnd"),
                      field<7, &THActivityPost::commentsCount>("commentsCount"),
                      field<8, &THActivityPost::likesCount>("likesCount"),
                      field<9, &THActivityPost::likedByMe>("likedByMe"),
                      field<10, &THActivityPost::feedId>("feedId"),
                      field<11, &THActivityPost::mentions>("mentions")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty
