/*
 * Checks the adapters that turn outcomes from the core into calls of the host's handlers.
 * Single-outcome callbacks deliver on the main queue: at once when already on the main thread,
 * otherwise when the queue is drained, and at most once per call. Failures are turned into Error
 * values and results into public objects on the way. Listeners are different, since they run
 * directly on the calling thread and can return an answer. The fixture makes the test's own thread
 * the main one, so each test decides when queued work runs.
 */
#include "ios-library/Internal/Utils/tellovant_callbacks.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "hostkit/main_queue.h"
#include "sdk/error_code.h"
#include "sdk/invites/access_helper.h"
#include "sdk/invites/cancelled_invite_exception.h"
#include "sdk/tellovant_api_exception.h"
#include "sdk/usermanagement/conflict_user_access_helper.h"

namespace tellovant_callbacks_test {

using namespace tellovant;
using namespace tellovant::ios;
using sdk::TellovantException;
using sdk::TellovantExceptionPtr;
using sdk::pushnotifications::Notification;
using sdk::usermanagement::PrivateUser;
using sdk::usermanagement::PublicUser;

// The display name is derived from the id, so id "2" gives "User 2", which lets a later check tell
// the users apart.
std::shared_ptr<PublicUser> user(const std::string& id) {
  return PublicUser::Builder(id).setDisplayName("User " + id).build();
}

// Wraps the exception in the pointer type that the failure methods of the callbacks take.
TellovantExceptionPtr failure(int32_t code, const std::string& message) {
  return TellovantExceptionPtr::make(TellovantException(code, message));
}

class CallbacksTest : public ::testing::Test {
 protected:
  // Binding makes the test thread count as the main thread, on which delivery is immediate.
  // Draining then clears whatever was left in the queue, so it cannot mix with this test's
  // results.
  void SetUp() override {
    queue.bindToCurrentThread();
    queue.drain();
  }
  void TearDown() override { queue.drain(); }

  // A reference to the process's main queue, not a queue of the fixture's own, which is why it is
  // emptied before and after each test.
  hostkit::MainQueue& queue = hostkit::MainQueue::main();
};

TEST_F(CallbacksTest, AResultFromAnotherThreadReachesTheHostOnTheMainThreadAndOneOnItRunsAtOnce) {
  std::vector<std::string> seen;
  const auto main = std::this_thread::get_id();
  auto count = TellovantSharedCallback<int32_t>::callbackWithSuccess(
      [&](int32_t friends) {
        EXPECT_EQ(std::this_thread::get_id(), main);
        seen.push_back("count " + std::to_string(friends));
      },
      nullptr);
  // Joining first means the core's call has finished. The list being empty afterwards therefore
  // shows that the result is queued, not merely late, and the list is never touched by two threads
  // at once.
  std::thread([&] { count->onSuccess(3); }).join();
  EXPECT_TRUE(seen.empty());
  queue.drain();
  EXPECT_EQ(seen, std::vector<std::string>{"count 3"});

  // Called on the main thread, so the handler has run before onSuccess returns and no drain is
  // needed.
  auto completion = TellovantCompletionCallback::callbackWithSuccess([&] { seen.push_back("done"); }, nullptr);
  completion->onSuccess();
  EXPECT_EQ(seen.back(), "done");
}

TEST_F(CallbacksTest, OnlyTheFirstOutcomeOfACallReachesTheHost) {
  std::vector<std::string> seen;
  // The first outcome is a failure, so the success and the second failure that follow must both be
  // dropped, whatever their kind.
  TellovantCompletionCallback completion([&] { seen.push_back("success"); },
                                         [&](const Error& error) { seen.push_back(error.localizedDescription()); });
  completion.onFailure(failure(sdk::ErrorCode::NO_INTERNET, "offline"));
  completion.onSuccess();
  completion.onFailure(failure(sdk::ErrorCode::UNKNOWN, "again"));

  // Cancelling is an outcome of its own and also uses up the callback, so the later completion is
  // not reported.
  TellovantInviteCallback invite([&] { seen.push_back("sent"); }, [&] { seen.push_back("cancelled"); },
                                 [&](const Error&) { seen.push_back("failed"); });
  invite.onCancel();
  invite.onComplete();
  queue.drain();
  // One entry per callback, in the order of the calls: "offline" from the first and "cancelled"
  // from the second.
  EXPECT_EQ(seen, (std::vector<std::string>{"offline", "cancelled"}));
}

TEST_F(CallbacksTest, FailuresBecomeErrorsOfTheirCodeAndAnInviteFailureOfAnyKind) {
  std::vector<Error> errors;
  auto onError = [&](const Error& error) { errors.push_back(error); };
  auto apiErrors = std::make_shared<sdk::TellovantApiException::ApiErrors>();
  // A detail attached to the API exception. It must turn up as an error of its own in the list of
  // the resulting Error.
  apiErrors->push_back(std::make_shared<const sdk::TellovantApiException::ApiError>(207, "gone", std::nullopt));
  // Handlers for outcomes that the test does not expect are passed as null, here and in the invite
  // callback below.
  TellovantSharedCallback<bool>(nullptr, onError)
      .onFailure(TellovantExceptionPtr::make(sdk::TellovantApiException(207, "Not found", apiErrors)));
  TellovantInviteCallback(nullptr, nullptr, onError)
      .onError(TellovantExceptionPtr::make(sdk::invites::CancelledInviteException()));
  queue.drain();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].code(), 207);
  EXPECT_EQ(errors[0].errorsList(), std::vector<Error>{Error("Tellovant", 207)});
  // A cancellation that arrives through onError is reported as an error with its own code, not
  // through the cancel handler.
  EXPECT_EQ(errors[1].code(), sdk::ErrorCode::INVITE_CANCELLED);
}

TEST_F(CallbacksTest, ResultsArriveAsPublicObjects) {
  // Starts out non-null, so finding null at the end proves that the handler received the null
  // result and passed it on.
  std::shared_ptr<TellovantReferralData> referral =
      std::make_shared<TellovantReferralData>(TellovantReferralData::Fields{});
  bool referralAnswered = false;
  TellovantFetchReferralDataCallback(
      [&](std::shared_ptr<TellovantReferralData> data) {
        referralAnswered = true;
        referral = std::move(data);
      },
      nullptr)
      .onSuccess(nullptr);

  // The result is keyed by the identity ids such as "fb-1", not by the ids of the users
  // themselves.
  TellovantPublicUsers users;
  TellovantPublicUsersDictionaryCallback([&](TellovantPublicUsers result) { users = std::move(result); }, nullptr)
      ->onSuccess({{"fb-1", user("1")}, {"fb-2", user("2")}});

  std::vector<std::shared_ptr<TellovantNotification>> notifications;
  // Maps each core notification to its public form and keeps the order, so index 1 is "b" with its
  // action data and index 2 is "c", created at 30.
  TellovantMapperCallback::mapListTo<TellovantNotification>(
      [&](std::vector<std::shared_ptr<TellovantNotification>> result) { notifications = std::move(result); }, nullptr)
      ->onSuccess({std::make_shared<Notification>("a", false, 6, 10, "", "", 0, sdk::pushnotifications::ActionData{}),
                   std::make_shared<Notification>("b", true, 7, 20, "T", "x", 4,
                                                  sdk::pushnotifications::ActionData{{"$url", "https://e.com"}}),
                   std::make_shared<Notification>("c", false, 6, 30, "", "", 0, sdk::pushnotifications::ActionData{})});

  std::shared_ptr<TellovantConflictUser> conflict;
  auto owner = PrivateUser::Builder("99").setDisplayName("Owner").build();
  // Only the conflict handler is given. The private user is first converted to a conflict user,
  // which keeps the id "99".
  TellovantAddAuthIdentityCallback(nullptr, nullptr, [&](std::shared_ptr<TellovantConflictUser> found) {
    conflict = std::move(found);
  }).onConflict(sdk::usermanagement::ConflictUserAccessHelper::privateUserToConflictUser(*owner));
  // Runs anything still queued before the captured results are checked.
  queue.drain();

  EXPECT_TRUE(referralAnswered);
  EXPECT_EQ(referral, nullptr);
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users.at("fb-2")->displayName(), "User 2");
  ASSERT_EQ(notifications.size(), 3u);
  EXPECT_EQ(notifications[1]->notificationId(), "b");
  EXPECT_EQ(notifications[1]->actionData(), (TellovantDictionary{{"$url", "https://e.com"}}));
  EXPECT_EQ(notifications[2]->createdAt(), 30);
  ASSERT_NE(conflict, nullptr);
  EXPECT_EQ(conflict->userId(), "99");
}

TEST_F(CallbacksTest, ListenersAnswerOnTheCoresThread) {
  auto notification = std::make_shared<Notification>("n", false, 6, 0, "", "", 0, sdk::pushnotifications::ActionData{});
  // Without a handler the answer is false, meaning that the notification was not consumed.
  EXPECT_FALSE(TellovantNotificationListener(nullptr).onNotificationReceived(notification, true));
  // The core waits for this return value, so the handler cannot be put off to the main queue. It
  // answers true only for the id "n" when clicked, which makes the flag decide the two checks
  // below.
  TellovantNotificationListener consuming([](const std::shared_ptr<TellovantNotification>& received, bool clicked) {
    return received->notificationId() == "n" && clicked;
  });
  EXPECT_TRUE(consuming.onNotificationReceived(notification, true));
  EXPECT_FALSE(consuming.onNotificationReceived(notification, false));

  int changes = 0;
  TellovantUserChangedListener([&] { ++changes; }).onUserChanged();
  // A listener without a handler accepts the call and does nothing, so the count stays at 1.
  TellovantUserChangedListener(nullptr).onUserChanged();
  EXPECT_EQ(changes, 1);
  // Nothing is waiting in the queue, which confirms that the listeners ran directly.
  EXPECT_EQ(queue.pending(), 0u);
}

}  // namespace tellovant_callbacks_test
