/*
 * Checks the value types of the invites module for copying, comparison and lookup. Referral data
 * and referred users are built through a helper and a preset builder, then compared, changed
 * through their copies or rebuilt. What these tests pin down is isolation: neither editing a
 * returned map nor reusing a builder may reach an object that already exists. The last test fixes
 * the exact names and ordinals of the referrer sources and the parameter keys.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/invites/access_helper.h"
#include "sdk/invites/referral_data.h"
#include "sdk/invites/referred_user.h"
#include "sdk/invites/referrer_parameters.h"
#include "sdk/invites/referrer_source.h"
#include "sdk/usermanagement/public_user.h"

namespace tellovant::sdk::invites {
namespace {

using internal::core::exception::IllegalArgumentException;

// The token appears both as a field and as the only link parameter, so a test can expect exactly
// one entry, "$token", in the link parameters.
std::shared_ptr<ReferralData> referral(std::optional<std::string> referrerUserId, ReferralData::TextMap original = {}) {
  return AccessHelper::newReferralData("tok", std::move(referrerUserId), std::string("email"), true, false, true, false,
                                       {{"$token", "tok"}}, std::move(original));
}

TEST(ReferralDataTest, ViewsAreNewObjectsOnEveryCallAndLeaveTheStoredParametersAlone) {
  const auto data = referral(std::string("u-1"), {{"campaign", "spring"}});
  auto first = data->getLinkParams();
  auto second = data->getLinkParams();
  // Both maps were fetched before this change. If they shared storage, second would now show
  // "changed" and hold two entries instead of one.
  first["$token"] = std::string("changed");
  first["extra"] = true;
  EXPECT_EQ(std::get<std::string>(second.at("$token")), "tok");
  EXPECT_EQ(second.size(), 1u);
  EXPECT_EQ(data->getReferralLinkParams(), (ReferralData::TextMap{{"$token", "tok"}}));

  auto custom = data->getOriginalCustomReferralData();
  custom.clear();
  EXPECT_EQ(data->getOriginalCustomReferralData(), (CustomReferralData(ReferralData::TextMap{{"campaign", "spring"}})));
  EXPECT_EQ(std::get<std::string>(data->getOriginalLinkParams().at("campaign")), "spring");

  const auto withoutOriginal = referral(std::nullopt);
  EXPECT_TRUE(withoutOriginal->getOriginalReferralLinkParams().empty());
  EXPECT_TRUE(withoutOriginal->getOriginalLinkParams().empty());
}

TEST(ReferralDataTest, TextFormNamesEveryFieldAndShowsAbsentIdsAsNull) {
  // The four flags are positional and alternate true, false, true, false, so swapping two
  // neighbours in the constructor or in the text would fail the comparison below.
  const auto data = AccessHelper::newReferralData("tok", std::nullopt, std::nullopt, true, false, true, false,
                                                  {{"$token", "tok"}}, {{"a", "b"}});
  EXPECT_EQ(data->toString(),
            "ReferralData{token='tok', referrerUserId='null', referrerChannelId='null', isFirstMatch=true, "
            "isGuaranteedMatch=false, isReinstall=true, isFirstMatchLink=false, referralLinkParams={$token=tok}, "
            "referralOriginalLinkParams={a=b}}");
}

// Leaves the suspicious and reinstall flags unset, so each test can change a single fact against
// the same base user.
ReferredUser::Builder builder() {
  ReferredUser::Builder builder("u-2");
  builder.setDisplayName(std::string("Bo"))
      .setPublicProperties({{"color", "blue"}})
      .setInstallationDate(1700000000000)
      .setInstallationChannel(std::string("sms"))
      .setInstallPlatform(std::string("iOS"));
  return builder;
}

TEST(ReferredUserTest, EqualityAndHashCoverTheInstallFacts) {
  auto same = builder();
  const auto a = same.build();
  const auto b = same.build();
  // Compares the pointers, to show that each build gives a separate object; the next line compares
  // the values.
  EXPECT_NE(a, b);
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(a->hashCode(), b->hashCode());

  const auto suspicious = builder().setInstallSuspicious(true).build();
  EXPECT_FALSE(*a == *suspicious);
  // The flag enters the hash with weight 1, so setting it moves the result by exactly one.
  EXPECT_EQ(suspicious->hashCode() - a->hashCode(), 1u);

  struct Case {
    const char* name;
    std::shared_ptr<ReferredUser> user;
  };
  const Case differing[] = {
      {"date", builder().setInstallationDate(1).build()},
      {"channel", builder().setInstallationChannel(std::nullopt).build()},
      {"platform", builder().setInstallPlatform(std::string("Android")).build()},
      {"reinstall", builder().setReinstall(true).build()},
      {"display name", builder().setDisplayName(std::nullopt).build()},
  };
  for (const auto& c : differing) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(*a == *c.user);
  }

  // The date is folded to 32 bits as an unsigned shift would: these three hash alike, yet differ.
  const auto zero = builder().setInstallationDate(0).build();
  // High half 1 XOR low half 1 gives 0, the same as date 0.
  const auto wrapped = builder().setInstallationDate(0x100000001).build();
  // All 64 bits are set, so 0xFFFFFFFF XOR 0xFFFFFFFF is 0 again.
  const auto minusOne = builder().setInstallationDate(-1).build();
  EXPECT_EQ(zero->hashCode(), wrapped->hashCode());
  EXPECT_EQ(zero->hashCode(), minusOne->hashCode());
  EXPECT_FALSE(*zero == *wrapped);

  // Has the same id, name and properties as the referred user. Equality must still be false from
  // both sides, or it would depend on which operand comes first.
  const auto plain = usermanagement::PublicUser::Builder("u-2")
                         .setDisplayName(std::string("Bo"))
                         .setPublicProperties({{"color", "blue"}})
                         .build();
  EXPECT_FALSE(*plain == *a);
  EXPECT_FALSE(*a == *plain);
}

TEST(ReferredUserTest, ABuilderUsedAgainLeavesBuiltUsersAsTheyWere) {
  auto reused = builder();
  const auto built = reused.build();
  // Overwrites the builder after build. A user that shared the property map with its builder would
  // lose "color" here.
  reused.setInstallationDate(5).setReinstall(true).setPublicProperties({}).setInstallPlatform(std::nullopt);
  EXPECT_EQ(built->getInstallationDate(), 1700000000000);
  EXPECT_FALSE(built->isReinstall());
  EXPECT_EQ(built->getPublicProperty("color"), "blue");
  EXPECT_EQ(built->getInstallPlatform(), "iOS");
  EXPECT_EQ(built->getInstallationChannel(), "sms");
  EXPECT_EQ(built->getDisplayName(), "Bo");
}

TEST(ReferrerSourceTest, NamesAndOrdinalsLookUpExactly) {
  EXPECT_EQ(ReferrerSource::valueOf("FACEBOOK"), ReferrerSource::FACEBOOK);
  try {
    // The lookup is case-sensitive, and the exception carries the rejected text itself as its
    // message.
    ReferrerSource::valueOf("facebook");
    ADD_FAILURE() << "lower case was accepted";
  } catch (const IllegalArgumentException& error) {
    EXPECT_EQ(error.message(), "facebook");
  }
  // Valid ordinals end at 2, so 3 is just past the end; out-of-range values give an empty optional
  // rather than an exception.
  EXPECT_EQ(ReferrerSource::fromOrdinal(2), ReferrerSource::FACEBOOK);
  EXPECT_FALSE(ReferrerSource::fromOrdinal(3).has_value());
  EXPECT_FALSE(ReferrerSource::fromOrdinal(-1).has_value());
  EXPECT_EQ(ReferrerSource::values().front(), ReferrerSource::DEEP_LINK);

  // These spellings are the keys of stored and sent parameters, so changing one would make texts
  // already in storage unreadable under the new name.
  EXPECT_EQ(ReferrerParameters::SOURCE_URL, "Url");
  EXPECT_EQ(ReferrerParameters::GOOGLE_PLAY_INSTALL_BEGIN_TIMESTAMP, "InstallBeginTimestamp");
  EXPECT_EQ(ReferrerParameters::GOOGLE_PLAY_REFERRER_CLICK_TIMESTAMP, "ReferrerClickTimestamp");
}

}  // namespace
}  // namespace tellovant::sdk::invites
