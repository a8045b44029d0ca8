// Converts the friends feature's wire records into its domain types. Static operations only; holds no
// state and is safe from any thread.
#pragma once

#include <memory>

#include "sdk/internal/generated/thrifty/th_suggested_friend.h"
#include "sdk/socialgraph/suggested_friend.h"

namespace tellovant::sdk::socialgraph {

class SocialGraphThriftyConverter {
 public:
  SocialGraphThriftyConverter() = delete;

  // The record's user (an absent one reads as a user with every field absent) with its identities,
  // public and internal public properties, and the mutual friends count (absent gives 0); is-app false.
  static std::shared_ptr<SuggestedFriend> convert(
      const internal::generated::thrifty::THSuggestedFriend& suggestedFriend);
};

}  // namespace tellovant::sdk::socialgraph
