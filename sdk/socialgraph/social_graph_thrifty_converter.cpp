/*
 * Maps a wire suggestion onto a SuggestedFriend: the builder takes the fields it has setters for,
 * and PublicUserAccessHelper adds the internal properties and the is-app mark to the built object
 * afterwards.
 */
#include "sdk/socialgraph/social_graph_thrifty_converter.h"

#include "sdk/usermanagement/public_user_access_helper.h"
#include "sdk/usermanagement/thrifty_user_management_converter.h"

namespace tellovant::sdk::socialgraph {

namespace thrifty = internal::generated::thrifty;
using usermanagement::PublicUserAccessHelper;
using usermanagement::ThriftyUserManagementConverter;

std::shared_ptr<SuggestedFriend> SocialGraphThriftyConverter::convert(
    const thrifty::THSuggestedFriend& suggestedFriend) {
  // One shared empty record lets the lines below read every field without testing for a missing
  // user. As it is never destroyed, a conversion during static destruction can still refer to it.
  static const auto& kNoUser = *new thrifty::THPublicUser();  // never destroyed
  const thrifty::THPublicUser& user = suggestedFriend.user ? *suggestedFriend.user : kNoUser;
  auto converted = SuggestedFriend::Builder(user.id)
                       .setAvatarUrl(user.avatarUrl)
                       .setDisplayName(user.displayName)
                       .setIdentities(ThriftyUserManagementConverter::convert(user.identities))
                       .setPublicProperties(user.publicProperties.value_or(usermanagement::PropertyMap()))
                       .setMutualFriendsCount(suggestedFriend.mutualFriends.value_or(0))
                       .build();
  PublicUserAccessHelper::setInternalPublicProperties(*converted, user.internalPublicProperties);
  PublicUserAccessHelper::setIsApp(*converted, false);
  return converted;
}

}  // namespace tellovant::sdk::socialgraph
