// The plugin registry with its "generic" fallback, channel-id validation, the session's channel list
// and the listing of available channels.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/invites/get_available_invite_channels_use_case.h"
#include "sdk/invites/invites_app_repo.h"
#include "sdk/invites/invites_session_repo.h"
#include "sdk/invites/register_invite_channel_plugin_use_case.h"
#include "tests/sdk/invites/invites_test_support.h"
#include "tests/support/use_case_test_resolver.h"

namespace tellovant::sdk::invites {
namespace {

using internal::core::component::InjectorClass;
using internal::core::exception::IllegalArgumentException;
using internal::core::exception::NullPointerException;
using internal::core::repository::RepositoryScope;
using testing::CurrentLanguage;

// A plugin whose availability is set by the test; it counts the questions and never presents.
class AvailabilityPlugin final : public SharedInviteChannelPlugin {
 public:
  explicit AvailabilityPlugin(bool isAvailable = true) : available(isAvailable) {}
  bool isAvailableForDevice(const std::shared_ptr<InviteChannel>&) override {
    ++asked;
    return available;
  }
  void openNativelyForPresentation(const std::shared_ptr<InviteChannel>&, const std::shared_ptr<const InviteContentInternal>&,
                                   const std::optional<std::string>&, const std::optional<std::string>&,
                                   std::shared_ptr<InternalInviteCallback>) override {
    // Reports a failure without ending the test, so the remaining checks of the listing still run.
    // The callback is left unanswered.
    ADD_FAILURE() << "a listing presented an invite";
  }
  // Can be changed between two listings, which shows whether a listing asks again or remembers an
  // old answer.
  std::atomic<bool> available;
  std::atomic<int> asked{0};
};

// Turns a refusal into its message so that the text can be compared directly. An exception of
// another type is not caught and fails the test, and a call that raises nothing gives a
// placeholder that matches none of the expected messages.
template <class F>
std::optional<std::string> illegalArgumentMessage(F&& f) {
  try {
    f();
  } catch (const IllegalArgumentException& error) {
    return error.message();
  }
  return "<nothing raised>";
}

// Reaches the use cases through the injector and the repositories through the test resolver, so
// both work on the same registry and session state. Tests register plugins, serve a channel list
// and then compare the listed ids.
class ChannelRegistryTest : public ::testing::Test {
 protected:
  // Goes through the use case, which validates the channel id, instead of writing to the
  // repository directly.
  void registerPlugin(const std::optional<std::string>& id, std::shared_ptr<SharedInviteChannelPlugin> plugin) {
    InjectorClass::create<RegisterInviteChannelPluginUseCase>()->execute(id, std::move(plugin));
  }
  void serveChannels(InviteChannelsDescriptor::Channels channels) {
    sessionRepo->setInviteChannelsDescriptor(std::make_shared<InviteChannelsDescriptor>(nullptr, std::move(channels)));
  }
  // Keeps the order in which the use case returned the channels, as the order is part of what the
  // tests compare. Ids are optional because a channel may have none.
  std::vector<std::optional<std::string>> listedIds() {
    std::vector<std::optional<std::string>> ids;
    for (const auto& channel : InjectorClass::create<GetAvailableInviteChannelsUseCase>()->execute()) {
      ids.push_back(channel->getChannelId());
    }
    return ids;
  }

  // Must stay the first member: members are initialised in the order of declaration, and the two
  // repositories below are fetched from it.
  test_support::UseCaseTestResolver env;
  std::shared_ptr<InvitesAppRepo> appRepo = env.repository<InvitesAppRepo>();
  std::shared_ptr<InvitesSessionRepo> sessionRepo = env.repository<InvitesSessionRepo>();
  CurrentLanguage language;
};

TEST_F(ChannelRegistryTest, PluginsAreFoundByExactIdWithGenericServingTheRest) {
  auto email = std::make_shared<AvailabilityPlugin>();
  auto generic = std::make_shared<AvailabilityPlugin>();
  EXPECT_EQ(appRepo->getScope(), RepositoryScope::APP);
  // Without a "generic" plugin to fall back on, an unknown id gives null and does not raise.
  EXPECT_EQ(appRepo->getInviteChannelPlugin(std::string("email")), nullptr);

  registerPlugin("email", email);
  registerPlugin("generic", generic);
  EXPECT_EQ(appRepo->getInviteChannelPlugin(std::string("email")), email);
  EXPECT_EQ(appRepo->getInviteChannelPlugin(std::string("whatsapp")), generic);
  // The lookup respects case, so "EMAIL" misses the plugin stored as "email" and is served by the
  // generic one.
  EXPECT_EQ(appRepo->getInviteChannelPlugin(std::string("EMAIL")), generic);

  auto capitalised = std::make_shared<AvailabilityPlugin>();
  registerPlugin("Email", capitalised);  // accepted, and stored as spelled
  EXPECT_EQ(appRepo->getInviteChannelPlugin(std::string("Email")), capitalised);
  EXPECT_EQ(appRepo->getInviteChannelPlugin(std::string("email")), email);
  auto second = std::make_shared<AvailabilityPlugin>();
  // A second registration under the same spelling replaces the first plugin without an error.
  registerPlugin("email", second);
  EXPECT_EQ(appRepo->getInviteChannelPlugin(std::string("email")), second);
}

TEST_F(ChannelRegistryTest, RegistrationRefusesIdsOutsideTheBuiltInOnesAndAbsentValues) {
  // Validation ignores case, unlike the lookup. An id can therefore be accepted in a spelling
  // under which channels with the usual lower-case id will not find the plugin.
  for (const char* valid : {"EMAIL", "Email", "email", "googleplus", "GENERIC"}) {
    EXPECT_NO_THROW(RegisterInviteChannelPluginUseCase::validateChannelId(std::string(valid))) << valid;
  }
  const auto plugin = std::make_shared<AvailabilityPlugin>();
  EXPECT_EQ(illegalArgumentMessage([&] { registerPlugin("manual", plugin); }),
            "Channel ID manual is not valid. Check all valid Channel IDs.");
  // The empty id is put into the message as it is, which leaves the two spaces in the expected
  // text.
  EXPECT_EQ(illegalArgumentMessage([&] { registerPlugin("", plugin); }),
            "Channel ID  is not valid. Check all valid Channel IDs.");
  EXPECT_EQ(illegalArgumentMessage([&] { registerPlugin("e-mail", plugin); }),
            "Channel ID e-mail is not valid. Check all valid Channel IDs.");
  EXPECT_EQ(illegalArgumentMessage([&] { registerPlugin(std::nullopt, plugin); }), "Channel ID should not be null");
  // The id is valid here, so the refusal comes from the absent plugin alone.
  EXPECT_EQ(illegalArgumentMessage([&] { registerPlugin("sms", nullptr); }),
            "Missing required parameter: sharedInviteChannelPlugin");
  // Both arguments are absent, and the message names the id: the repository checks it before the
  // plugin.
  EXPECT_EQ(illegalArgumentMessage([&] { appRepo->putInviteChannelPlugin(std::nullopt, nullptr); }),
            "Missing required parameter: inviteChannelId");
  EXPECT_EQ(illegalArgumentMessage([&] { appRepo->getInviteChannelPlugin(std::nullopt); }),
            "Missing required parameter: inviteChannelId");
  // Shows that the refused registration of "sms" stored nothing.
  EXPECT_EQ(appRepo->getInviteChannelPlugin(std::string("sms")), nullptr);
}

TEST_F(ChannelRegistryTest, TheSessionKeepsOneChannelListAndRefusesNone) {
  EXPECT_EQ(sessionRepo->getScope(), RepositoryScope::SESSION);
  EXPECT_EQ(sessionRepo->getInviteChannelsDescriptor(), nullptr);
  // Having no list at all is an error, while the empty list served next is a valid state that
  // gives an empty listing.
  EXPECT_THROW(InjectorClass::create<GetAvailableInviteChannelsUseCase>()->execute(), NullPointerException);
  serveChannels({});
  const auto stored = sessionRepo->getInviteChannelsDescriptor();
  EXPECT_EQ(illegalArgumentMessage([&] { sessionRepo->setInviteChannelsDescriptor(nullptr); }),
            "Missing required parameter: inviteChannelsDescriptor");
  // The refused null must not clear the list that was stored before.
  EXPECT_EQ(sessionRepo->getInviteChannelsDescriptor(), stored);
  EXPECT_TRUE(listedIds().empty());

  env.startNewSession();  // a new session starts without channels; the registry stays
  // Fetched anew, because the fixture's member still points to the repository of the session that
  // has ended.
  EXPECT_EQ(env.repository<InvitesSessionRepo>()->getInviteChannelsDescriptor(), nullptr);
  EXPECT_EQ(env.repository<InvitesAppRepo>(), appRepo);
}

TEST_F(ChannelRegistryTest, ListingShowsEnabledAvailableChannelsInDisplayOrder) {
  auto email = std::make_shared<AvailabilityPlugin>(true);
  auto sms = std::make_shared<AvailabilityPlugin>(false);
  registerPlugin("email", email);
  registerPlugin("sms", sms);
  // Display orders put sms (0) first, then whatsapp and vk (both 1), then email (2). The names "b"
  // and "B" are equal when case is ignored, so whatsapp stays ahead of vk as served; a comparison
  // by case would swap them.
  serveChannels({testing::channel({.id = "whatsapp", .name = {{"en", "b"}}, .displayOrder = 1}),
                 testing::channel({.id = "email", .name = {{"en", "Mail"}}, .displayOrder = 2}),
                 testing::channel({.id = "sms", .displayOrder = 0}),
                 testing::channel({.id = "vk", .name = {{"en", "B"}}, .displayOrder = 1}),
                 testing::channel({.id = "email", .enabled = false})});

  // No "generic" plugin: channels without their own are not available (and nothing fails).
  EXPECT_EQ(listedIds(), (std::vector<std::optional<std::string>>{"email"}));
  EXPECT_EQ(email->asked, 1);  // the disabled e-mail channel asks no plugin

  auto generic = std::make_shared<AvailabilityPlugin>(true);
  registerPlugin("generic", generic);
  // The generic plugin answers for whatsapp and vk, which have no plugin of their own. sms remains
  // hidden although generic is available, because its own plugin says no and that answer is not
  // overruled.
  EXPECT_EQ(listedIds(), (std::vector<std::optional<std::string>>{"whatsapp", "vk", "email"}));
  // Availability is asked at each listing, so the change takes effect without registering anything
  // again.
  generic->available = false;
  EXPECT_EQ(listedIds(), (std::vector<std::optional<std::string>>{"email"}));
  // Now sms appears, ahead of email because of its display order 0.
  sms->available = true;
  EXPECT_EQ(listedIds(), (std::vector<std::optional<std::string>>{"sms", "email"}));
}

}  // namespace
}  // namespace tellovant::sdk::invites
