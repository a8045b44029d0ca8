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

SuggestedFriend::Builder::Builder(std::optional<std::string> userId) { friend_.userId_ = std::move(userId); }

SuggestedFriend::Builder& SuggestedFriend::Builder::setAvatarUrl(std::optional<std::string> avatarUrl) {
  friend_.avatarUrl_ = std::move(avatarUrl);
  return *this;
}

SuggestedFriend::Builder& SuggestedFriend::Builder::setDisplayName(std::optional<std::string> displayName) {
  friend_.displayName_ = std::move(displayName);
  return *this;
}

SuggestedFriend::Builder& SuggestedFriend::Builder::setIdentities(usermanagement::PropertyMap identities) {
  friend_.identities_ = std::move(identities);
  return *this;
}

SuggestedFriend::Builder& SuggestedFriend::Builder::setPublicProperties(
    usermanagement::PropertyMap publicProperties) {
  friend_.publicProperties_ = std::move(publicProperties);
  return *this;
}

SuggestedFriend::Builder& SuggestedFriend::Builder::setMutualFriendsCount(int32_t mutualFriendsCount) {
  friend_.mutualFriendsCount_ = mutualFriendsCount;
  return *this;
}

std::shared_ptr<SuggestedFriend> SuggestedFriend::Builder::build() const {
  std::shared_ptr<SuggestedFriend> built(new SuggestedFriend());
  friend_.copyToSuggestedFriend(*built);
  return built;
}

}  // namespace tellovant::sdk::socialgraph
