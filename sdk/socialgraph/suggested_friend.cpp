/*
 * Carries the mutual friends count through comparison, hashing, copying and building on top of
 * PublicUser; a new field would have to join each of these.
 */
#include "sdk/socialgraph/suggested_friend.h"

#include <utility>

namespace tellovant::sdk::socialgraph {

bool SuggestedFriend::equals(const PublicUser& other) const {
  if (!PublicUser::equals(other)) return false;  // exact class checked there
  return mutualFriendsCount_ == static_cast<const SuggestedFriend&>(other).mutualFriendsCount_;
}

uint32_t SuggestedFriend::hashCode() const {
  return PublicUser::hashCode() + static_cast<uint32_t>(mutualFriendsCount_);
}

void SuggestedFriend::copyToSuggestedFriend(SuggestedFriend& target) const {
  copyToPublicUser(target);
  target.mutualFriendsCount_ = mutualFriendsCount_;
}

SuggestedFriend::Builder& SuggestedFriend::Builder::setMutualFriendsCount(int32_t mutualFriendsCount) {
  user_.mutualFriendsCount_ = mutualFriendsCount;
  return *this;
}

std::shared_ptr<SuggestedFriend> SuggestedFriend::Builder::build() const {
  // Each build copies into a new object, so changing the builder later leaves earlier results
  // alone. The protected constructor is out of make_shared's reach, hence the plain new.
  std::shared_ptr<SuggestedFriend> built(new SuggestedFriend());
  user_.copyToSuggestedFriend(*built);
  return built;
}

}  // namespace tellovant::sdk::socialgraph
