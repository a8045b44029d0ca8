// A user the server suggests as a friend of the current user: a PublicUser with the number of friends
// the two have in common (0 when the server does not say). Equality adds the count to PublicUser's and
// requires exactly this class. Not synchronised: build on one thread, then share read-only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "sdk/usermanagement/public_user.h"

namespace tellovant::sdk::socialgraph {

class SuggestedFriend : public usermanagement::PublicUser {
 public:
  class Builder;

  int32_t getMutualFriendsCount() const { return mutualFriendsCount_; }

  bool equals(const PublicUser& other) const override;
  // PublicUser's hash plus the count.
  uint32_t hashCode() const override;

 protected:
  SuggestedFriend() = default;
  SuggestedFriend(const SuggestedFriend&) = default;
  SuggestedFriend& operator=(const SuggestedFriend&) = default;

  // Copies every field of this user into `target`; the maps are copied.
  void copyToSuggestedFriend(SuggestedFriend& target) const;

 private:
  friend class PublicUser::BuilderBase<Builder, SuggestedFriend>;

  int32_t mutualFriendsCount_ = 0;
};

// Builds suggested friends from a user id; the same contract as PublicUser::Builder.
class SuggestedFriend::Builder : public PublicUser::BuilderBase<Builder, SuggestedFriend> {
 public:
  explicit Builder(std::optional<std::string> userId) : BuilderBase(std::move(userId)) {}

  Builder& setMutualFriendsCount(int32_t mutualFriendsCount);
  std::shared_ptr<SuggestedFriend> build() const;
};

}  // namespace tellovant::sdk::socialgraph
