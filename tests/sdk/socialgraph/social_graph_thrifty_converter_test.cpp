/*
 * Checks the step from a received suggested-friend record to a SuggestedFriend, and what that
 * class adds to PublicUser. One test fills the record and reads the values back through the
 * getters, another converts a record with nothing set. The last one builds friends directly,
 * without the converter, to pin equality, the hash code and the independence of a built friend
 * from its builder.
 */
#include "sdk/socialgraph/social_graph_thrifty_converter.h"

#include <gtest/gtest.h>

#include "sdk/usermanagement/public_user_access_helper.h"

namespace tellovant::sdk::socialgraph {
namespace {

namespace thrifty = internal::generated::thrifty;
using usermanagement::PropertyMap;
using usermanagement::PublicUser;
using usermanagement::PublicUserAccessHelper;

TEST(SocialGraphThriftyConverterTest, SuggestedFriendTakesTheUserAndTheCount) {
  thrifty::THSuggestedFriend record;
  record.user = thrifty::THPublicUser();
  record.user->id = "u-1";
  record.user->displayName = "Ann";
  record.user->avatarUrl = "https://a/ann.png";
  thrifty::THIdentity identity;
  identity.provider = "facebook";
  identity.providerId = "fb-1";
  record.user->identities = std::vector{identity};
  record.user->publicProperties = PropertyMap{{"color", "blue"}};
  record.user->internalPublicProperties = PropertyMap{{"badge", "gold"}};
  record.mutualFriends = 4;

  auto converted = SocialGraphThriftyConverter::convert(record);
  EXPECT_EQ(converted->getId(), "u-1");
  EXPECT_EQ(converted->getDisplayName(), "Ann");
  EXPECT_EQ(converted->getAvatarUrl(), "https://a/ann.png");
  // The record has a list of identities; the friend has a map from provider to the id at that
  // provider.
  EXPECT_EQ(converted->getAuthIdentities(), (PropertyMap{{"facebook", "fb-1"}}));
  EXPECT_EQ(converted->getAllPublicProperties(), (PropertyMap{{"color", "blue"}}));
  // The internal properties stay apart: "badge" is missing from the public map above and is read
  // through the access helper.
  EXPECT_EQ(PublicUserAccessHelper(*converted).getInternalPublicProperty("badge"), "gold");
  EXPECT_EQ(converted->getMutualFriendsCount(), 4);
}

TEST(SocialGraphThriftyConverterTest, MissingUserAndCountGiveAnEmptyFriend) {
  auto converted = SocialGraphThriftyConverter::convert(thrifty::THSuggestedFriend());
  EXPECT_FALSE(converted->getId());
  EXPECT_FALSE(converted->getDisplayName());
  EXPECT_FALSE(converted->getAvatarUrl());
  EXPECT_TRUE(converted->getAuthIdentities().empty());
  EXPECT_TRUE(converted->getAllPublicProperties().empty());
  EXPECT_FALSE(PublicUserAccessHelper(*converted).isApp());
  EXPECT_EQ(converted->getMutualFriendsCount(), 0);
}

TEST(SuggestedFriendTest, EqualityAddsTheCountAndTheExactClass) {
  auto builder = SuggestedFriend::Builder("u-1");
  builder.setDisplayName("Ann").setPublicProperties({{"color", "blue"}}).setMutualFriendsCount(2);
  auto first = builder.build();
  EXPECT_TRUE(*first == *builder.build());
  EXPECT_EQ(first->hashCode(), builder.build()->hashCode());

  // The builder is reused with its public properties emptied, so the first friend must own its
  // values for "blue" to survive.
  builder.setMutualFriendsCount(3).setPublicProperties({});
  auto second = builder.build();
  EXPECT_FALSE(*first == *second);
  EXPECT_EQ(first->getMutualFriendsCount(), 2) << "later builder calls do not reach a built friend";
  EXPECT_EQ(first->getPublicProperty("color"), "blue");

  auto plain = PublicUser::Builder("u-1").setDisplayName("Ann").setPublicProperties({{"color", "blue"}}).build();
  auto zero = SuggestedFriend::Builder("u-1").setDisplayName("Ann").setPublicProperties({{"color", "blue"}}).build();
  // Compared both ways round: each class has its own view of what equal means, and equality has to
  // give the same answer from either side.
  EXPECT_FALSE(*plain == *zero);
  EXPECT_FALSE(*zero == *plain);
  EXPECT_EQ(zero->hashCode(), plain->hashCode()) << "a count of 0 adds nothing to the user's hash";
  // The first friend has the same user data and a count of 2, so the count is added to the user's
  // hash unscaled.
  EXPECT_EQ(first->hashCode(), plain->hashCode() + 2u);
}

}  // namespace
}  // namespace tellovant::sdk::socialgraph
