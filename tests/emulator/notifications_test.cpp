// The emulator's push and notification functions through the generated client over HTTP: push
// targets and the push switch per user, sending to users and placeholders with the pushes a push
// service would deliver, and the inbox's pages, counts and read status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "emulator/src/emulator_server.h"
#include "tests/emulator/olvex_test_client.h"

namespace tellovant::emulator {
namespace {

using testing::errorOf;
using testing::OlvexTestClient;
using Code = olvex::THErrorCode;

using Account = testing::TestAccount;

// The setters also mark the fields as set; a target built without them is refused for missing
// fields.
olvex::THPushTarget target(const std::string& token, const std::string& language = "en") {
  olvex::THPushTarget result;
  result.__set_token(token);
  result.__set_language(language);
  result.__set_platformId(olvex::THDeviceOs::IOS);
  result.__set_iosSandbox(true);
  return result;
}

// An empty `userIds` is still marked as set, which differs from a default-built notification where
// the field is absent. The refusal test sends both.
olvex::THCustomNotification message(std::vector<std::string> userIds, const std::string& text) {
  olvex::THCustomNotification result;
  result.__set_userIds(std::move(userIds));
  result.__set_text(text);
  return result;
}

// Listing needs a limit and refuses a query without one, while counting does not.
olvex::THNotificationsQuery page(int32_t limit) {
  olvex::THNotificationsQuery query;
  query.__set_limit(limit);
  return query;
}

// Order is kept, so comparing the result with expected ids also checks how a page is sorted.
template <class Record>
std::vector<std::string> idsOf(const std::vector<Record>& records) {
  std::vector<std::string> ids;
  for (const Record& record : records) ids.push_back(record.id);
  return ids;
}

// Every test gets its own server and one client connection, shared by all the accounts it signs
// up; the session id passed to each call decides who is acting.
class NotificationsTest : public ::testing::Test {
 protected:
  NotificationsTest() {
    server_.start();
    AppConfig other;
    other.appId = "other-app";
    server_.state().addApp(other);
    // The client opens its connection when built, so it can only be made after `start()`; that is
    // why the member is optional.
    client_.emplace(server_.port());
  }

  // The display name is written into the server's state directly, without a client call. Without a
  // name the account keeps what the sign-up gave it.
  Account signUp(const std::optional<std::string>& displayName = std::nullopt,
                 const std::string& appId = EmulatorServer::kDefaultAppId) {
    return testing::signUp(client(), server_.state(), displayName, appId);
  }

  // An error the service reports leaves as an exception, so tests can wrap this call in `errorOf`.
  std::vector<olvex::THNotification> list(const Account& account, const olvex::THNotificationsQuery& query) {
    std::vector<olvex::THNotification> result;
    client()->getNotificationsList(result, account.sessionId, query);
    return result;
  }

  // A notification the server makes itself for `userId`, of `type`.
  std::string notify(const std::string& userId, int32_t type) {
    // Goes to the store without a client call, which lets a test choose the type. The returned id
    // is what inbox queries and status changes refer to.
    olvex::THNotification notification;
    notification.__set_type(type);
    notification.__set_text("server news");
    notification.__set_title("");
    notification.__set_actionType(0);
    notification.__set_actionsArgs({});
    return store().notifyUser(userId, notification);
  }

  OlvexTestClient& client() { return *client_; }
  NotificationStore& store() { return server_.notifications(); }

  EmulatorServer server_;
  // Declared after `server_` so that it is destroyed first and closes its connection while the
  // server still exists.
  std::optional<OlvexTestClient> client_;
};

TEST_F(NotificationsTest, EveryFunctionChecksTheSessionFirst) {
  // Some calls pass empty parameters on purpose: `setNotificationsStatus` without ids would report
  // missing fields if those were checked before the session.
  const std::function<void(const std::string&)> calls[] = {
      [&](auto& s) { client()->registerPushTarget(s, target("t")); },
      [&](auto& s) { client()->setPushNotificationsEnabled(s, false); },
      [&](auto& s) { client()->isPushNotificationsEnabled(s); },
      [&](auto& s) {
        olvex::THNotificationsSummary r;
        client()->sendPushNotification(r, s, message({"1"}, "hi"));
      },
      [&](auto& s) {
        std::vector<olvex::THNotification> r;
        client()->getNotificationsList(r, s, page(1));
      },
      [&](auto& s) { client()->setNotificationsStatus(s, {}); },
      [&](auto& s) { client()->getNotificationsCount(s, {}); },
  };
  for (const auto& call : calls) EXPECT_EQ(errorOf([&] { call("stale"); }).errorCode, Code::InvalidSession);
}

TEST_F(NotificationsTest, DevicesAndThePushSwitchArePerUser) {
  const Account ann = signUp();
  const Account bob = signUp();
  client()->registerPushTarget(ann.sessionId, target("device-1", "de"));
  client()->registerPushTarget(ann.sessionId, target("device-2"));
  // Must stop the test on failure, because `front()` on an empty list is undefined.
  ASSERT_EQ(store().pushTargetsOf(ann.userId).size(), 2u);
  EXPECT_EQ(store().pushTargetsOf(ann.userId).front().language, "de");
  EXPECT_EQ(errorOf([&] { client()->registerPushTarget(ann.sessionId, olvex::THPushTarget()); }).errorCode,
            Code::MissingFields);

  // A device that signs in as another user is that user's now.
  client()->registerPushTarget(bob.sessionId, target("device-2"));
  // Registering the token for Bob took it from Ann, so one token is never listed for both; her
  // other device stays.
  ASSERT_EQ(store().pushTargetsOf(ann.userId).size(), 1u);
  EXPECT_EQ(store().pushTargetsOf(ann.userId).front().token, "device-1");
  ASSERT_EQ(store().pushTargetsOf(bob.userId).size(), 1u);

  // Push is on for a user who has never touched the switch.
  EXPECT_TRUE(client()->isPushNotificationsEnabled(ann.sessionId));
  // The returned true reports that the call worked, not the new position of the switch, which is
  // now off.
  EXPECT_TRUE(client()->setPushNotificationsEnabled(ann.sessionId, false));
  EXPECT_FALSE(client()->isPushNotificationsEnabled(ann.sessionId));
  EXPECT_TRUE(client()->isPushNotificationsEnabled(bob.sessionId));
  client()->setPushNotificationsEnabled(ann.sessionId, true);
  EXPECT_TRUE(client()->isPushNotificationsEnabled(ann.sessionId));
}

TEST_F(NotificationsTest, SendStoresOneNotificationPerRecipientAndDeliversToDevicesWhilePushIsOn) {
  const Account ann = signUp("Ann");
  const Account bob = signUp("Bob");
  const Account cid = signUp("Cid");
  const Account stranger = signUp("Dee", "other-app");
  client()->registerPushTarget(bob.sessionId, target("bob-phone"));
  client()->registerPushTarget(cid.sessionId, target("cid-phone"));
  // Cid has a device but push turned off, so a missing push for Cid can only be due to the switch.
  client()->setPushNotificationsEnabled(cid.sessionId, false);

  // Of the six entries only Bob and Cid count: the second Bob is a duplicate, "999999" is no user,
  // the stranger belongs to another app and "referrer" resolves to nobody for Ann.
  auto notification = message({bob.userId, cid.userId, bob.userId, "999999", stranger.userId, "referrer"},
                              "[SENDER_DISPLAY_NAME] waves at [RECEIVER_DISPLAY_NAME]");
  notification.__set_title("Hi [RECEIVER_DISPLAY_NAME]");
  notification.__set_action(4);
  notification.__set_actionData({{"$url", "https://example.com"}});
  olvex::THNotificationsSummary summary;
  client()->sendPushNotification(summary, ann.sessionId, notification);
  // Counts the recipients whose inbox got the notification, not the pushes: Cid is included
  // although no push is delivered there.
  EXPECT_EQ(summary.successCount, 2);

  const auto inbox = list(bob, page(10));
  ASSERT_EQ(inbox.size(), 1u);
  const auto& received = inbox.front();
  // The request names no type, so the server assigns 12 to notifications sent by a user.
  EXPECT_EQ(received.type, 12);
  EXPECT_FALSE(received.isRead);
  EXPECT_EQ(received.text, "Ann waves at Bob");
  EXPECT_EQ(received.title, "Hi Bob");
  // The request's `action` and `actionData` come back in the inbox under other names, `actionType`
  // and `actionsArgs`.
  EXPECT_EQ(received.actionType, 4);
  EXPECT_EQ(received.actionsArgs, (std::map<std::string, std::string>{{"$url", "https://example.com"}}));
  EXPECT_EQ(received.origin.id, ann.userId);
  EXPECT_EQ(received.origin.displayName, "Ann");
  // The placeholder is resolved separately for each recipient, so Cid's copy must not carry Bob's
  // name.
  EXPECT_EQ(list(cid, page(10)).front().text, "Ann waves at Cid");
  EXPECT_TRUE(list(stranger, page(10)).empty());
  EXPECT_TRUE(list(ann, page(10)).empty());

  // Cid's push switch is off: only Bob's phone got a push.
  const auto pushes = store().deliveredPushes();
  ASSERT_EQ(pushes.size(), 1u);
  EXPECT_EQ(pushes.front().userId, bob.userId);
  EXPECT_EQ(pushes.front().target.token, "bob-phone");
  // The payload is JSON text. Its alert holds the finished texts, with the placeholders already
  // replaced.
  const auto payload = nlohmann::json::parse(pushes.front().payload);
  EXPECT_EQ(payload["aps"]["alert"]["body"], "Ann waves at Bob");
  EXPECT_EQ(payload["aps"]["alert"]["title"], "Hi Bob");
  // Beside the alert, the payload repeats the id, type, time and recipient of the stored
  // notification, so the values are compared with the inbox entry and not with constants alone.
  const auto& data = payload["tv_data"];
  EXPECT_EQ(data["id"], received.id);
  EXPECT_EQ(data["type"], 12);
  EXPECT_EQ(data["ts"], received.createdAt);
  EXPECT_EQ(data["uid"], bob.userId);
  // Actions form an array even when there is one, each with its type in "t" and its arguments in
  // "d".
  EXPECT_EQ(data["a"][0]["t"], 4);
  EXPECT_EQ(data["a"][0]["d"]["$url"], "https://example.com");
  EXPECT_EQ(data["ap"]["g_nid"], received.id);
}

TEST_F(NotificationsTest, FriendsPlaceholderAndTemplatesAreResolvedByTheServer) {
  const Account ann = signUp("Ann");
  const Account bob = signUp("Bob");
  const Account cid = signUp("Cid");
  server_.state().makeFriends(ann.userId, bob.userId);
  server_.state().makeFriends(ann.userId, cid.userId);
  // Two kinds of placeholder meet in this text: the server fills in the sender's name itself and
  // takes POINTS from the request's template data, giving "Ann scored 42".
  store().addTemplate(EmulatorServer::kDefaultAppId, "score", {"New score", "[SENDER_DISPLAY_NAME] scored [POINTS]"});

  olvex::THCustomNotification fromTemplate;
  // "friends" expands to Bob and Cid, and Bob is named once more; duplicates are dropped after the
  // expansion, which leaves two recipients.
  fromTemplate.__set_userIds({"friends", bob.userId});
  fromTemplate.__set_templateName("score");
  fromTemplate.__set_templateData({{"POINTS", "42"}});
  olvex::THNotificationsSummary summary;
  client()->sendPushNotification(summary, ann.sessionId, fromTemplate);
  EXPECT_EQ(summary.successCount, 2) << "Bob once, though named twice";
  for (const Account& friendAccount : {bob, cid}) {
    const auto inbox = list(friendAccount, page(10));
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_EQ(inbox.front().title, "New score");
    EXPECT_EQ(inbox.front().text, "Ann scored 42");
  }
}

TEST_F(NotificationsTest, SendsWithoutRecipientsTextOrKnownTemplateAreRefused) {
  const Account ann = signUp();
  olvex::THNotificationsSummary summary;
  olvex::THCustomNotification unknownTemplate;
  // The recipient is valid, so the unknown template is the only reason left to refuse this send.
  unknownTemplate.__set_userIds({ann.userId});
  unknownTemplate.__set_templateName("nope");
  // The default-built notification lacks both recipients and text, and the error names the
  // recipients, so they are checked first. The last case repeats one user `kMaxRecipients` + 1
  // times: the limit applies to the list as sent, since without duplicates it would hold a single
  // user.
  const std::pair<olvex::THCustomNotification, Code::type> cases[] = {
      {message({}, "hi"), Code::SefnaNotificationTargetUsersEmpty},
      {olvex::THCustomNotification(), Code::SefnaNotificationTargetUsersEmpty},
      {message({ann.userId}, ""), Code::SefnaNotificationNoText},
      {unknownTemplate, Code::SefnaNotificationTemplateNotFound},
      {message(std::vector<std::string>(NotificationStore::kMaxRecipients + 1, ann.userId), "hi"),
       Code::SefnaSendPNUsersLimit},
  };
  for (const auto& [notification, code] : cases) {
    EXPECT_EQ(errorOf([&] { client()->sendPushNotification(summary, ann.sessionId, notification); }).errorCode, code);
  }
  // Ann was the recipient in three of the cases, so an empty inbox shows that a refused send
  // stores nothing.
  EXPECT_TRUE(list(ann, page(10)).empty());
}

TEST_F(NotificationsTest, InboxPagesNewestFirstAroundANamedNotification) {
  const Account ann = signUp();
  std::vector<std::string> ids;  // oldest first
  // Indexes 0 to 5 run from oldest to newest, the reverse of the order in which the inbox lists
  // them.
  for (int32_t type : {0, 1, 2, 12, 1, 0}) ids.push_back(notify(ann.userId, type));

  EXPECT_EQ(idsOf(list(ann, page(2))), (std::vector<std::string>{ids[5], ids[4]}));
  auto older = page(2);
  // The named notification is not part of the page: below `ids[4]` come `ids[3]` and `ids[2]`.
  older.__set_older(ids[4]);
  EXPECT_EQ(idsOf(list(ann, older)), (std::vector<std::string>{ids[3], ids[2]}));
  auto newer = page(2);
  // Four entries are newer than `ids[1]`. The limit of two keeps those nearest to it, `ids[2]` and
  // `ids[3]`, not the newest, and the page is still sorted newest first.
  newer.__set_newer(ids[1]);
  EXPECT_EQ(idsOf(list(ann, newer)), (std::vector<std::string>{ids[3], ids[2]})) << "the two next to it";
  auto ofTypes = page(10);
  // Types 1 and 12 were given to indexes 1, 3 and 4. The filter matches any of the listed types.
  ofTypes.__set_type({1, 12});
  EXPECT_EQ(idsOf(list(ann, ofTypes)), (std::vector<std::string>{ids[4], ids[3], ids[1]}));
  // A limit of zero is valid and gives an empty page, whereas a missing or negative limit is
  // refused.
  EXPECT_TRUE(list(ann, page(0)).empty());

  // Both ids exist in this inbox, so the refusal comes from naming them together and not from an
  // unknown id.
  auto both = page(2);
  both.__set_older(ids[1]);
  both.__set_newer(ids[2]);
  auto unknown = page(2);
  unknown.__set_older("n-0");
  const std::pair<olvex::THNotificationsQuery, Code::type> refused[] = {
      {olvex::THNotificationsQuery(), Code::MissingFields},
      {page(-1), Code::EMInvalidProperties},
      {both, Code::EMInvalidProperties},
      {unknown, Code::EMNotFound},
  };
  for (const auto& [query, code] : refused) EXPECT_EQ(errorOf([&] { list(ann, query); }).errorCode, code);
}

TEST_F(NotificationsTest, ReadStatusChangesWhatCountsAndListsMatch) {
  const Account ann = signUp();
  const Account bob = signUp();
  const std::string first = notify(ann.userId, 1);
  const std::string second = notify(ann.userId, 2);
  const std::string bobs = notify(bob.userId, 1);

  olvex::THNotificationsSetStatusParams status;
  // Only the first id is an unread entry of Ann's own. Bob's id and the unknown one are skipped
  // without an error, and the call still returns true.
  status.__set_ids({first, bobs, "n-0"});
  status.__set_isRead(true);
  EXPECT_TRUE(client()->setNotificationsStatus(ann.sessionId, status));

  olvex::THNotificationsQuery unread;
  unread.__set_isRead(false);
  olvex::THNotificationsQuery read;
  read.__set_isRead(true);
  olvex::THNotificationsQuery ofType;
  ofType.__set_type({1});
  // Without filters both of Ann's entries count. One is now read and one unread, and only the
  // first has type 1, so each filter leaves one.
  EXPECT_EQ(client()->getNotificationsCount(ann.sessionId, {}), 2);
  EXPECT_EQ(client()->getNotificationsCount(ann.sessionId, unread), 1);
  EXPECT_EQ(client()->getNotificationsCount(ann.sessionId, read), 1);
  EXPECT_EQ(client()->getNotificationsCount(ann.sessionId, ofType), 1);
  // The same query could be counted without a limit, but listing requires one.
  unread.__set_limit(10);
  EXPECT_EQ(idsOf(list(ann, unread)), std::vector<std::string>{second});
  EXPECT_EQ(client()->getNotificationsCount(bob.sessionId, unread), 1) << "another user's notification is not touched";

  // Each of these leaves out one of the two fields. Both are required, so a missing read status is
  // not taken as false.
  olvex::THNotificationsSetStatusParams withoutIds;
  withoutIds.__set_isRead(true);
  olvex::THNotificationsSetStatusParams withoutStatus;
  withoutStatus.__set_ids({first});
  EXPECT_EQ(errorOf([&] { client()->setNotificationsStatus(ann.sessionId, withoutIds); }).errorCode,
            Code::MissingFields);
  EXPECT_EQ(errorOf([&] { client()->setNotificationsStatus(ann.sessionId, withoutStatus); }).errorCode,
            Code::MissingFields);
}

}  // namespace
}  // namespace tellovant::emulator
