// Referrals end to end against the emulator over real HTTP: an invite link made by one user opens a
// fresh install of another before its start-up, the start-up's referrer steps send it, the waiting
// host request receives referral data naming the first user, and the first user's referred users list
// the second; and the app-open request as it reaches the server, with its no-match answer.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hostkit/app_link_utility.h"
#include "hostkit/main_queue.h"
#include "hostkit/runtime_classes.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_facebook_app_link_data.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_fingerprint_component.h"
#include "sdk/error_code.h"
#include "sdk/internal/core/component/shared_component_helper.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/session_state_checker.h"
#include "sdk/internal/util/sdk_utils.h"
#include "sdk/invites/check_facebook_referrer_func.h"
#include "sdk/invites/check_google_play_referrer_func.h"
#include "sdk/invites/create_invite_link_use_case.h"
#include "sdk/invites/get_referred_users_use_case.h"
#include "sdk/invites/invites_app_repo.h"
#include "sdk/invites/process_app_open_func.h"
#include "sdk/invites/referral_data_fetcher.h"
#include "tests/integration/recorded_arguments.h"
#include "tests/integration/users_fixture.h"
#include "tests/support/fake_session_state_checker.h"
#include "tests/support/recording_analytics_event_tracker.h"

namespace tellovant::integration {
namespace {

namespace invites = sdk::invites;
using core::LocalStorageKey;
using emulator::Fault;
using invites::ReferralData;
using sdk::internal::functional::Void;
using sdk::internal::functional::reactive::Observable;

// Records how a request for referral data was answered. Both outcomes raise the counter, so a
// count of 1 means one answer but not yet a success. A failure leaves referralData as it was, null
// at first, so the test also has to check the pointer.
class HostReferralRequest final : public invites::FetchReferralDataCallback {
 public:
  void onSuccess(std::shared_ptr<ReferralData> data) override {
    referralData = std::move(data);
    ++calls;
  }
  void onFailure(sdk::TellovantExceptionPtr) override { ++calls; }
  std::shared_ptr<ReferralData> referralData;
  int calls = 0;
};

class ReferralsIntegrationTest : public UsersFixture {
 protected:
  // Member initialisers run before this body, so sessionState and fingerprint already exist here
  // although they are declared further down. The test keeps both pointers: it changes the first
  // during the test and compares the second with what was sent.
  ReferralsIntegrationTest() {
    env.resolver->injectComponentInstance<core::SessionStateChecker>(sessionState);
    env.resolver->injectComponentInstance<sdk::internal::analytics::AnalyticsEventTracker>(
        std::make_shared<test_support::RecordingAnalyticsEventTracker>());
    env.resolver->injectComponentInstance<core::Fingerprint>(fingerprint);
    core::component::SharedComponentHelper::registerSharedComponentProviders(*env.resolver);
  }

  // The start-up's referrer steps with the flags an initialisation reads, then the stored answer; waits
  // for the outcome, which the steps deliver on a thread of their own.
  Outcome<std::shared_ptr<ReferralData>> startUpReferrers() {
    // Both flags are read before the chain is built and handed to all three steps, so the steps
    // agree even if the storage changes while they run.
    const bool isNewInstall = superProperties->isNewInstall();
    const bool isFirstAppOpen = sdk::internal::util::SdkUtils::isFirstAppOpen(storage);
    auto repo = env.repository<invites::InvitesAppRepo>();
    // just emits one Void to set off the steps, and each flatMap starts when the one before it
    // emits. ProcessAppOpenFunc has to come last, because its request carries the links the
    // earlier steps look for.
    auto chain = Observable<Void>::just(Void{})
                   .flatMap(InjectorClass::create<invites::CheckGooglePlayReferrerFunc>(isFirstAppOpen, isNewInstall))
                   .flatMap(InjectorClass::create<invites::CheckFacebookReferrerFunc>(isFirstAppOpen, isNewInstall))
                   .flatMap(InjectorClass::create<invites::ProcessAppOpenFunc>(std::nullopt, isFirstAppOpen, isNewInstall))
                   .map([repo](std::shared_ptr<ReferralData> data) {
                     // Storing inside the chain means the data is in the repo before the
                     // subscriber sees the item, and so before startUpReferrers returns. A null
                     // answer is stored in the same way.
                     repo->setReferralData(data);
                     return data;
                   });
    auto subscriber = std::make_shared<test_support::RecordingSubscriber<std::shared_ptr<ReferralData>>>();
    chain.subscribe(subscriber);
    // An ASSERT cannot be used here, since it returns without a value and this method returns one.
    // If the wait fails, the method goes on with what has arrived, so callers check the error and
    // the number of items themselves.
    EXPECT_TRUE(subscriber->awaitTerminal());
    Outcome<std::shared_ptr<ReferralData>> outcome;
    outcome.items = subscriber->items();
    // Of several errors the first is kept. A null error means the chain did not fail, and callers
    // check that before they read the items.
    if (!subscriber->errors().empty()) outcome.error = subscriber->errors().front();
    return outcome;
  }

  // Another device, or this one reinstalled: nothing stored but the server configuration.
  void freshDevice() {
    // The reset has to come first, or it would wipe the configuration written next. It also drops
    // the user's credentials, so the next signIn creates a new user. Objects held by the resolver
    // and the emulator's state are not touched.
    storage->reset();
    storage->putInteger(LocalStorageKey::OLVEX_CONFIGURATION, 2);  // TESTING: plain HTTP, as the fixture set it
  }

  // Starts as not initialised and is switched by the test once the start-up steps are done.
  std::shared_ptr<test_support::FakeSessionStateChecker> sessionState =
      std::make_shared<test_support::FakeSessionStateChecker>(false);
  // The same object the resolver was given, so the expected fingerprint values come from the
  // component the SDK uses.
  std::shared_ptr<ios::TellovantFingerprintComponent> fingerprint = std::make_shared<ios::TellovantFingerprintComponent>();
};

// One storage plays both devices in turn: the inviter's, the invited user's after the first reset,
// and the inviter's again after the second. What links the two users is kept by the emulator,
// which outlives the resets.
TEST_F(ReferralsIntegrationTest, ALinkOpeningAFreshInstallNamesItsCreatorWhoThenSeesTheNewUserAmongTheReferred) {
  const auto inviter = signIn();
  ASSERT_NE(inviter, nullptr);
  // Copied now because freshDevice wipes them from the storage; without them the inviter could not
  // sign in again at the end.
  const auto inviterCredentials = std::vector<std::optional<std::string>>{
      storage->getString(LocalStorageKey::USER_ID), storage->getString(LocalStorageKey::PASSWORD)};
  auto params = std::make_shared<invites::LinkParams>();
  (*params)["campaign"] = std::string("spring");
  auto linkCallback = std::make_shared<AwaitedCallback<std::optional<std::string>>>();
  InjectorClass::create<invites::CreateInviteLinkUseCase>()->execute(params, linkCallback);
  await(linkCallback);
  // The outer optional tells whether the callback received a value, the inner one whether that
  // value holds a link. Both must be set before the double dereference below.
  ASSERT_TRUE(linkCallback->value && *linkCallback->value) << linkCallback->failure->toString();
  const std::string link = **linkCallback->value;

  // Another device: a fresh install opened through the link before the SDK is initialised.
  freshDevice();
  superProperties->newInstall = true;
  const auto fetcher = env.resolver->getComponent<invites::ReferralDataFetcher>();
  // Must follow freshDevice, whose reset would delete the link, and come before the start-up
  // steps, which send it. Until then the link waits in the storage, as the next check shows.
  fetcher->onResume(link);
  EXPECT_TRUE(storage->contains(LocalStorageKey::REFERRER_DEEP_LINK));

  // No credentials are stored now, so this creates a second user. The ids have to differ, or the
  // referrer checks below would prove nothing.
  const auto invited = signIn();
  ASSERT_NE(invited, nullptr);
  ASSERT_NE(invited->getId(), inviter->getId());
  const auto startUp = startUpReferrers();
  ASSERT_EQ(startUp.error, nullptr) << core::exception::toStringOf(startUp.error);
  ASSERT_EQ(startUp.items.size(), 1u);
  sessionState->setInitialized(true);
  fetcher->onResume(std::nullopt);  // the app became active
  auto hostRequest = std::make_shared<HostReferralRequest>();  // the host may ask once initialised
  fetcher->getLatestReferralData(hostRequest);

  // There is no wait before this check, so the answer must have arrived by the time
  // getLatestReferralData returns. It can, since startUpReferrers has already stored the data.
  ASSERT_EQ(hostRequest->calls, 1);
  const auto data = hostRequest->referralData;
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->getReferrerUserId(), inviter->getId());
  EXPECT_EQ(data->getReferrerChannelId(), "manual");
  // The token appears twice in a link: for a token abc, the link is the base followed by
  // abc?tello_vant_id=abc.
  EXPECT_EQ(link, std::string(emulator::InviteStore::kLinkBase) + data->getToken() + "?tello_vant_id=" + data->getToken());
  EXPECT_TRUE(data->isFirstMatch());
  EXPECT_TRUE(data->isGuaranteedMatch());
  // This looks up one key and would accept further entries, while the next check compares the
  // whole map.
  EXPECT_EQ(data->getCustomReferralData().at("campaign"), "spring");
  EXPECT_EQ(data->getOriginalReferralLinkParams(), (ReferralData::TextMap{{"campaign", "spring"}}));
  // The stored link is gone once used, so a later start would not send it again.
  EXPECT_FALSE(storage->contains(LocalStorageKey::REFERRER_DEEP_LINK));

  const auto sent = argumentsOf<olvex::OlvexService_processAppOpen_args>(server.requests().of("processAppOpen").at(0)).request;
  EXPECT_TRUE(sent.isNewInstall);
  EXPECT_EQ(sent.referrerData.at(olvex::THAppOpenSource::DeepLink).at(olvex::THAppOpenKey::Url), link);
  // A source without a referrer is still sent, with an empty map. at throws on a missing key, so
  // these two checks cover presence as well as emptiness.
  EXPECT_TRUE(sent.referrerData.at(olvex::THAppOpenSource::Facebook).empty());
  EXPECT_TRUE(sent.referrerData.at(olvex::THAppOpenSource::Google).empty());
  // After reading, the __isset flags tell which optional fields were on the wire, so this proves
  // the fields absent and not merely empty.
  EXPECT_FALSE(sent.__isset.deviceInfo || sent.__isset.referrer || sent.__isset.deepLinkUrl || sent.__isset.referrers);
  EXPECT_EQ(sent.fingerprint.osName, fingerprint->getOperatingSystemName());
  EXPECT_EQ(sent.fingerprint.screenWidth, std::to_string(fingerprint->getScreenWidth()));
  EXPECT_FALSE(sent.fingerprint.__isset.userAgent || sent.fingerprint.__isset.ip);

  // The inviter's device again.
  freshDevice();
  // All three entries must be in place before signIn: without a user id and password it would
  // create a new user, and credentials stored for another app are not used.
  storage->putString(LocalStorageKey::APP_ID, emulator::EmulatorServer::kDefaultAppId);
  storage->putString(LocalStorageKey::USER_ID, *inviterCredentials[0]);
  storage->putString(LocalStorageKey::PASSWORD, *inviterCredentials[1]);
  ASSERT_EQ(signIn()->getId(), inviter->getId());
  auto referred = std::make_shared<AwaitedCallback<invites::GetReferredUsersUseCase::ReferredUsers>>();
  // The use case takes no user, so it answers for the one signed in, which is why the inviter had
  // to return first.
  InjectorClass::create<invites::GetReferredUsersUseCase>()->execute(referred);
  await(referred);
  ASSERT_TRUE(referred->value) << referred->failure->toString();
  ASSERT_EQ(referred->value->size(), 1u);
  const auto& user = referred->value->at(0);
  EXPECT_EQ(user->getId(), invited->getId());
  EXPECT_EQ(user->getInstallationChannel(), "manual");
  EXPECT_EQ(user->getInstallPlatform(), "iOS");
  EXPECT_GT(user->getInstallationDate(), 0);
}

// Separates the log level from the error code: a no-match answer is logged as DEBUG even when
// another error comes with it, and a ban alone is logged as ERROR.
TEST_F(ReferralsIntegrationTest, OnlyTheNoMatchAnswerOfAnAppOpenIsLoggedQuietly) {
  ASSERT_NE(signIn(), nullptr);
  const invites::ReferrersBySource none{
      {invites::ReferrerSource::DEEP_LINK, {}}, {invites::ReferrerSource::GOOGLE_PLAY, {}}, {invites::ReferrerSource::FACEBOOK, {}}};
  // Drops the lines logged by the sign-in. The printer is not cleared again, so the counts below
  // add up: one DEBUG line, then two, then one ERROR line.
  printer->clear();
  auto noMatch = run(layer->processAppOpen(fingerprint, false, none, nullptr));
  EXPECT_EQ(noMatch.code(), sdk::ErrorCode::NO_REFERRER_MATCH);
  EXPECT_EQ(linesWith("[DEBUG] Tellovant_ThriftyCommunicationLayer: Call to processAppOpen failed").size(), 1u);
  EXPECT_FALSE(argumentsOf<olvex::OlvexService_processAppOpen_args>(server.requests().of("processAppOpen").at(0))
                   .request.isNewInstall);

  // The ban comes first in the list, so it decides the code the caller gets, while the no-match
  // entry behind it still keeps the log line at DEBUG.
  olvex::THError banned;
  banned.__set_errorCode(olvex::THErrorCode::AFBanForbidden);
  olvex::THError unmatched;
  unmatched.__set_errorCode(olvex::THErrorCode::BCErrProcessAppOpenNoMatch);
  olvex::THErrors both;
  both.__set_errors({banned, unmatched});
  server.faults().arm(Fault::serverErrors(both).forFunction("processAppOpen"));
  auto bannedFirst = run(layer->processAppOpen(fingerprint, true, none, nullptr));
  EXPECT_EQ(bannedFirst.code(), sdk::ErrorCode::USER_IS_BANNED);
  EXPECT_EQ(linesWith("[DEBUG] Tellovant_ThriftyCommunicationLayer: Call to processAppOpen failed").size(), 2u);

  // The caller gets the same code as in the case before; what differs is the log level, now that
  // no no-match error is present.
  server.faults().arm(Fault::serverError(olvex::THErrorCode::AFBanForbidden, "banned").forFunction("processAppOpen"));
  EXPECT_EQ(run(layer->processAppOpen(fingerprint, true, none, nullptr)).code(), sdk::ErrorCode::USER_IS_BANNED);
  EXPECT_EQ(linesWith("[ERROR] Tellovant_ThriftyCommunicationLayer: Call to processAppOpen failed").size(), 1u);
}

TEST_F(ReferralsIntegrationTest, TheFacebookSdksDeferredLinkIsReadOnceAtTheFirstOpenAndSent) {
  const auto inviter = signIn();
  ASSERT_NE(inviter, nullptr);
  auto linkCallback = std::make_shared<AwaitedCallback<std::optional<std::string>>>();
  // Null parameters still give a link, one without custom data.
  InjectorClass::create<invites::CreateInviteLinkUseCase>()->execute(nullptr, linkCallback);
  await(linkCallback);
  ASSERT_TRUE(linkCallback->value && *linkCallback->value) << linkCallback->failure->toString();
  const std::string link = **linkCallback->value;

  // Another device, whose app embeds the Facebook SDK, which knows the link that led to the install.
  freshDevice();
  superProperties->newInstall = true;
  // Injected in this test and not in the constructor, and before startUpReferrers creates the step
  // that checks for a Facebook link.
  env.resolver->injectComponentInstance<invites::FacebookAppLinkData>(std::make_shared<ios::TellovantFacebookAppLinkData>());
  auto facebookSdk = std::make_shared<hostkit::ScriptedAppLinkUtility>(hostkit::Url::urlWithString(link), std::nullopt);
  // The registry is shared by the whole process, so the entry has to be removed at the end or
  // later tests would find it.
  hostkit::RuntimeClasses::registerClass<hostkit::AppLinkUtility>(
      std::string(hostkit::AppLinkUtility::FACEBOOK_CLASS_NAME), facebookSdk);
  // The app's main thread, where the SDK is called and answers.
  std::thread appMain([] { hostkit::MainQueue::main().run(); });

  ASSERT_NE(signIn(), nullptr);
  // This thread blocks until the steps finish, so another one has to run the main queue. Otherwise
  // the fetch would wait for a queue that nobody serves.
  const auto firstOpen = startUpReferrers();
  ASSERT_EQ(firstOpen.error, nullptr) << core::exception::toStringOf(firstOpen.error);
  ASSERT_EQ(firstOpen.items.size(), 1u);
  EXPECT_EQ(facebookSdk->fetches(), 1);
  const auto sent = argumentsOf<olvex::OlvexService_processAppOpen_args>(server.requests().of("processAppOpen").back()).request;
  EXPECT_EQ(sent.referrerData.at(olvex::THAppOpenSource::Facebook).at(olvex::THAppOpenKey::Url), link);
  // The item itself can be null, so having one item is not enough before the dereference below.
  ASSERT_NE(firstOpen.items[0], nullptr) << "the server matched the deferred link";
  EXPECT_EQ(firstOpen.items[0]->getReferrerUserId(), inviter->getId());

  // The next start is no first open: the SDK is not asked again.
  const auto nextOpen = startUpReferrers();
  ASSERT_EQ(nextOpen.error, nullptr) << core::exception::toStringOf(nextOpen.error);
  // The counter covers both starts, so a total still at 1 means the second start made no fetch.
  EXPECT_EQ(facebookSdk->fetches(), 1);

  // The thread ends when run returns, so stop has to come before join. The class is unregistered
  // after that, when the main queue can no longer be using it.
  hostkit::MainQueue::main().stop();
  appMain.join();
  hostkit::RuntimeClasses::unregisterClass(hostkit::AppLinkUtility::FACEBOOK_CLASS_NAME);
}

}  // namespace
}  // namespace tellovant::integration
