/*
 * Feeds push payload texts to the factories of NotificationContainer and checks what comes out: a
 * silent container, a visible one that carries a Notification, or an exception. A payload is
 * parsed, searched for its "tv_data" object, and that object is then read, with alert texts from
 * the caller taking the place of its own. createFromJson skips the search, and the tryCreate
 * variant turns a failure into a log line and a null result. The tests narrow a result with
 * visible() and must stop on null before they dereference it.
 */
#include "sdk/pushnotifications/notification_container.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/pushnotifications/visible_notification_container.h"
#include "tests/support/log_recording_environment.h"

namespace tellovant::sdk::pushnotifications {
namespace {

using internal::core::exception::IllegalArgumentException;
using nlohmann::json;
using test_support::recordingLogPrinter;

// Registered during static initialisation, so it is in place before the tests run. GoogleTest
// takes ownership of the pointer, which therefore must not be deleted here.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new test_support::LogRecordingEnvironment);

// A product data object with the keys a visible push needs, and `extra` merged over them.
std::string payloadWith(const json& extra) {
  // update() replaces a key that is already there, so a test can spoil one valid default: {"type",
  // nullptr} overwrites the 12, while an empty object leaves all three defaults as they are.
  json data = {{"id", "n-1"}, {"type", 12}, {"ts", 1700000000}};
  data.update(extra);
  return json{{"aps", {{"alert", "hi"}}}, {"tv_data", data}}.dump();
}

// Returns null after a non-fatal failure when the container is silent or missing. ASSERT_NE can
// not be used in a function that returns a value, so the callers have to assert the result
// themselves before using it.
std::shared_ptr<VisibleNotificationContainer> visible(const std::shared_ptr<NotificationContainer>& container) {
  auto result = std::dynamic_pointer_cast<VisibleNotificationContainer>(container);
  EXPECT_NE(result, nullptr) << "expected a visible container";
  return result;
}

TEST(NotificationContainerTest, FindsTheProductDataBesideTheAlertOrNestedInObjectsButNotInArrays) {
  auto beside = visible(NotificationContainer::createByLookUpTellovantData(
      R"({"aps":{"alert":{"title":"T","body":"B"}},"tv_data":{"id":"a","type":12,"ts":5,"text":"hello","title":"Hi"}})"));
  ASSERT_TRUE(beside);
  EXPECT_FALSE(beside->isSilent());
  const auto& notification = *beside->getNotification();
  EXPECT_EQ(notification.getId(), "a");
  EXPECT_EQ(notification.getType(), 12);
  EXPECT_EQ(notification.getCreatedAt(), 5);
  EXPECT_EQ(notification.getText(), "hello");
  EXPECT_EQ(notification.getTitle(), "Hi");
  EXPECT_FALSE(notification.wasRead());
  EXPECT_FALSE(beside->wasClicked() || beside->wasSentToListeners() || beside->isExpired());

  auto deep = visible(NotificationContainer::createByLookUpTellovantData(
      R"({"custom":{"inner":{"tv_data":{"id":"deep","type":1,"ts":2}}}})"));
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->getNotification()->getId(), "deep");

  // The direct key wins over a nested one, here although the nested object stands first in the
  // text.
  auto outerWins = visible(NotificationContainer::createByLookUpTellovantData(
      R"({"x":{"tv_data":{"id":"inner","type":1,"ts":2}},"tv_data":{"id":"outer","type":1,"ts":2}})"));
  ASSERT_TRUE(outerWins);
  EXPECT_EQ(outerWins->getNotification()->getId(), "outer");

  EXPECT_THROW(
      NotificationContainer::createByLookUpTellovantData(R"({"list":[{"tv_data":{"id":"a","type":1,"ts":2}}]})"),
      MissingTellovantDataException);
  // A null "tv_data" counts as no product data at all, so it raises the same exception as a
  // payload without the key.
  EXPECT_THROW(NotificationContainer::createByLookUpTellovantData(R"({"tv_data":null})"),
               MissingTellovantDataException);
}

TEST(NotificationContainerTest, SilentFlagIsANonZeroNumberAndSkipsEveryOtherKey) {
  struct Case {
    const char* payload;
    bool silent;
  };
  // The number is cut to a 32-bit integer before it is compared with zero: 1.5 becomes 1 and is
  // silent, 0.5 becomes 0 and is not. A flag that is not a number means "not silent" and is not
  // refused. The rows that expect false carry "id", "type" and "ts" because they are then read as
  // visible pushes, which need them.
  const Case cases[] = {
      {R"({"tv_data":{"s":1}})", true},
      {R"({"tv_data":{"s":-7,"type":"not read"}})", true},
      {R"({"tv_data":{"s":1.5}})", true},
      {R"({"tv_data":{"s":4294967296,"id":"a","type":1,"ts":2}})", false},  // low 32 bits are 0
      {R"({"tv_data":{"s":0,"id":"a","type":1,"ts":2}})", false},
      {R"({"tv_data":{"s":0.5,"id":"a","type":1,"ts":2}})", false},
      {R"({"tv_data":{"s":true,"id":"a","type":1,"ts":2}})", false},
      {R"({"tv_data":{"s":"1","id":"a","type":1,"ts":2}})", false},
      {R"({"tv_data":{"s":null,"id":"a","type":1,"ts":2}})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    EXPECT_EQ(NotificationContainer::createByLookUpTellovantData(c.payload)->isSilent(), c.silent);
  }
}

TEST(NotificationContainerTest, ReadsTheFirstActionAndRefusesMalformedOnes) {
  struct Case {
    const char* name;
    json extra;
    int32_t actionType;
    ActionData actionData;
  };
  // Absent, null and empty "a" all give action type 0 with empty data. In the literals,
  // nlohmann::json turns a list of key and value pairs into an object, and the additional braces
  // around it make "a" an array with that object as its element. Action data is kept as texts, so
  // 5 becomes "5" and true becomes "true".
  const Case cases[] = {
      {"no actions", json::object(), 0, {}},
      {"null actions", {{"a", nullptr}}, 0, {}},
      {"empty actions", {{"a", json::array()}}, 0, {}},
      {"open url",
       {{"a", {{{"t", 4}, {"d", {{"$url", "https://example.com/x"}}}}}}},
       4,
       {{"$url", "https://example.com/x"}}},
      {"only the first counts",
       {{"a", {{{"t", 2}, {"d", {{"$activity_id", "7"}}}}, {{"t", 1}}}}},
       2,
       {{"$activity_id", "7"}}},
      {"values as texts, nulls dropped",
       {{"a", {{{"t", 1}, {"d", {{"n", 5}, {"b", true}, {"z", nullptr}}}}}}},
       1,
       {{"n", "5"}, {"b", "true"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto container = visible(NotificationContainer::createByLookUpTellovantData(payloadWith(c.extra)));
    ASSERT_TRUE(container);
    EXPECT_EQ(container->getNotification()->getActionType(), c.actionType);
    EXPECT_EQ(container->getNotification()->getActionData(), c.actionData);
  }

  // Leaving the action out is allowed, but one that is present has to be complete: a numeric "t"
  // and an object "d". None of these rows may fall back to the "no action" result of the cases
  // above.
  const json malformed[] = {
      {{"a", {{{"t", 4}}}}},                           // no "d"
      {{"a", {{{"d", json::object()}}}}},              // no "t"
      {{"a", {{{"t", "4"}, {"d", json::object()}}}}},  // "t" not a number
      {{"a", {{{"t", 4}, {"d", "x"}}}}},               // "d" not an object
      {{"a", json::object()}},                         // not an array
      {{"a", {1}}},                                    // first element not an object
  };
  for (const auto& extra : malformed) {
    SCOPED_TRACE(extra.dump());
    EXPECT_THROW(NotificationContainer::createByLookUpTellovantData(payloadWith(extra)), PushPayloadException);
  }
}

TEST(NotificationContainerTest, RequiredKeysAndKindsAreChecked) {
  // Starts from a complete object and takes one key away, so the missing key is the sole reason
  // for a refusal.
  const auto withoutKey = [](const char* key) {
    json data = {{"id", "n-1"}, {"type", 12}, {"ts", 1}};
    data.erase(key);
    return json{{"tv_data", data}}.dump();
  };
  EXPECT_THROW(NotificationContainer::createByLookUpTellovantData(withoutKey("ts")), PushPayloadException);
  EXPECT_THROW(NotificationContainer::createByLookUpTellovantData(withoutKey("type")), PushPayloadException);
  // A missing "id" surfaces as IllegalArgumentException with the message of the Notification
  // constructor, unlike "type" and "ts", which raise PushPayloadException. The message is compared
  // too, which EXPECT_THROW can not do; another exception type would escape and fail the test.
  try {
    NotificationContainer::createByLookUpTellovantData(withoutKey("id"));
    ADD_FAILURE() << "a push without id was accepted";
  } catch (const IllegalArgumentException& error) {
    EXPECT_EQ(error.message(), "ID can not be null, use empty map");
  }

  // Kinds are not converted for these keys: "1" is no number for "ts", true is none for "type",
  // and 5 is no text for "id". This differs from action data, where a 5 is accepted and stored as
  // "5".
  const json wrongKinds[] = {{{"type", nullptr}}, {{"ts", "1"}},      {{"type", true}}, {{"id", 5}},
                             {{"text", 5}},       {{"title", false}}, {{"uid", 7}}};
  for (const auto& extra : wrongKinds) {
    SCOPED_TRACE(extra.dump());
    EXPECT_THROW(NotificationContainer::createByLookUpTellovantData(payloadWith(extra)), PushPayloadException);
  }
  // These fail at different stages: some are not JSON, "[1,2]" is JSON but no object, and two have
  // a "tv_data" of the wrong kind. In the last one -2e315 is beyond the range of a double, which
  // ends near 1.8e308, so it is refused and not saturated as 1e300 is in the number test.
  const char* notOurs[] = {"",
                           "not json",
                           "[1,2]",
                           R"({"tv_data":"text"})",
                           R"({"tv_data":[]})",
                           R"({"a":1)",
                           R"({"tv_data":{"id":"a","type":1,"ts":-2e315}})"};
  for (const char* payload : notOurs) {
    SCOPED_TRACE(payload);
    EXPECT_THROW(NotificationContainer::createByLookUpTellovantData(payload), PushPayloadException);
  }
}

TEST(NotificationContainerTest, AlertTextAndTitleReplaceThePayloadsAlsoInTheJsonForm) {
  // Without text and title in the payload both become empty strings, which the Notification
  // constructor accepts where it would refuse a missing value.
  auto plain = visible(NotificationContainer::createByLookUpTellovantData(payloadWith(json::object())));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->getNotification()->getText(), "");
  EXPECT_EQ(plain->getNotification()->getTitle(), "");

  const auto payload = payloadWith({{"text", "payload text"}, {"title", "payload title"}});
  // An empty override is still an override: the title "payload title" becomes "". Leaving the
  // argument out is what keeps the payload's value.
  auto replaced =
      visible(NotificationContainer::createByLookUpTellovantData(payload, std::string("alert body"), std::string("")));
  ASSERT_TRUE(replaced);
  EXPECT_EQ(replaced->getNotification()->getText(), "alert body");
  EXPECT_EQ(replaced->getNotification()->getTitle(), "");
  // Parsed again so that the comparison does not depend on key order or spacing. The overrides
  // must appear here as well, while keys without an override, such as "id", keep the payload's
  // value.
  const auto form = json::parse(replaced->toJsonString().value());
  EXPECT_EQ(form["text"], "alert body");
  EXPECT_EQ(form["title"], "");
  EXPECT_EQ(form["id"], "n-1");

  // An override wins even over a payload value of the wrong kind, which is then never read.
  auto overridden =
      visible(NotificationContainer::createByLookUpTellovantData(payloadWith({{"text", 5}}), std::string("body")));
  ASSERT_TRUE(overridden);
  EXPECT_EQ(overridden->getNotification()->getText(), "body");
}

TEST(NotificationContainerTest, NumbersConvertWithoutOverflowAndSaturateOutOfRangeDoubles) {
  constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
  constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
  struct Case {
    const char* type;
    const char* ts;
    int32_t expectedType;
    int64_t expectedTs;
  };
  // Doubles are cut towards zero and clamped, integers keep their low bits. So 2147483648.0 gives
  // the int32 maximum, while the integer 2147483648, which is 2^31, wraps to the minimum.
  // 4294967298 is 2^32 + 2 and leaves 2; 18446744073709551615 is 2^64 - 1 and becomes -1. The
  // literal 9223372036854775807.0 rounds up to 2^63 as a double, one above the int64 maximum,
  // where a plain cast would be undefined.
  const Case cases[] = {
      {"2.9", "1.9", 2, 1},
      {"-2.9", "-1.9", -2, -1},
      {"1e300", "1e300", kMax32, kMax64},
      {"-1e300", "-1e300", kMin32, std::numeric_limits<int64_t>::min()},
      {"2147483648.0", "9223372036854775807.0", kMax32, kMax64},
      {"4294967298", "9223372036854775807", 2, kMax64},  // an integer keeps its low 32 bits
      {"-4294967295", "18446744073709551615", 1, -1},    // beyond int64: wraps as the reader's integer
      {"2147483648", "-9223372036854775808", kMin32, std::numeric_limits<int64_t>::min()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " / " + c.ts);
    // The numbers are spliced in as text so that the parser decides their kind: a decimal point or
    // an exponent makes a double, plain digits an integer.
    const std::string payload = std::string(R"({"tv_data":{"id":"x","type":)") + c.type + R"(,"ts":)" + c.ts + "}}";
    auto container = visible(NotificationContainer::createByLookUpTellovantData(payload));
    ASSERT_TRUE(container);
    EXPECT_EQ(container->getNotification()->getType(), c.expectedType);
    EXPECT_EQ(container->getNotification()->getCreatedAt(), c.expectedTs);
  }
}

TEST(NotificationContainerTest, OversizedOrTooDeepPayloadsAreRefusedAndTheSearchStopsAtTheDepthBound) {
  std::string deep;
  // The loop includes MAX_DEPTH itself, so it opens MAX_DEPTH + 1 objects, one more than the
  // bound.
  for (int i = 0; i <= NotificationContainer::MAX_DEPTH; ++i) deep += R"({"x":)";
  deep += "1";
  for (int i = 0; i <= NotificationContainer::MAX_DEPTH; ++i) deep += "}";
  EXPECT_THROW(NotificationContainer::createByLookUpTellovantData(deep), PushPayloadException);
  // Far beyond the bound: refused as well, without exhausting the stack.
  EXPECT_THROW(NotificationContainer::createByLookUpTellovantData(std::string(100000, '[')), PushPayloadException);

  // The padding alone fills MAX_PAYLOAD_BYTES, so the keys around it push the text over the limit.
  // The "tv_data" is complete, which leaves the size as the reason for the refusal.
  const std::string big = json{{"tv_data", {{"id", "a"}, {"type", 1}, {"ts", 2}}},
                               {"pad", std::string(NotificationContainer::MAX_PAYLOAD_BYTES, 'x')}}
                              .dump();
  EXPECT_THROW(NotificationContainer::createByLookUpTellovantData(big), PushPayloadException);

  // A tree built in memory is searched only down to the bound.
  json tree = {{"tv_data", {{"id", "a"}}}};
  // Wraps the holder of "tv_data" in MAX_DEPTH + 1 objects, where the search gives up and returns
  // null. Removing one layer below leaves MAX_DEPTH of them, the deepest place where it is still
  // found, so both sides of the bound are checked.
  for (int i = 0; i <= NotificationContainer::MAX_DEPTH; ++i) tree = json{{"x", tree}};
  EXPECT_EQ(NotificationContainer::lookUpForTellovantData(tree), nullptr);
  tree = tree["x"];
  ASSERT_NE(NotificationContainer::lookUpForTellovantData(tree), nullptr);
}

TEST(NotificationContainerTest, AddressedUserAndActionsThatNeedInitialisation) {
  // User ids are compared exactly, including case. A push without "uid" belongs to nobody, and an
  // absent current user matches no push.
  auto forUser = visible(NotificationContainer::createByLookUpTellovantData(payloadWith({{"uid", "User-1"}})));
  ASSERT_TRUE(forUser);
  EXPECT_TRUE(forUser->isForUser(std::string("User-1")));
  EXPECT_FALSE(forUser->isForUser(std::string("user-1")));
  EXPECT_FALSE(forUser->isForUser(std::nullopt));
  auto forNobody = visible(NotificationContainer::createByLookUpTellovantData(payloadWith(json::object())));
  ASSERT_TRUE(forNobody);
  EXPECT_FALSE(forNobody->isForUser(std::string("User-1")));

  // Codes 1 to 3 need an initialised SDK; 0, 4 and the unknown 7 do not. The push processing
  // relies on this to decide whether a push has to wait.
  const std::pair<int32_t, bool> actions[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, false}, {7, false}};
  for (const auto& [action, required] : actions) {
    SCOPED_TRACE(action);
    auto container = visible(NotificationContainer::createByLookUpTellovantData(
        payloadWith({{"a", {{{"t", action}, {"d", json::object()}}}}})));
    ASSERT_TRUE(container);
    EXPECT_EQ(container->isInitRequired(), required);
  }
}

TEST(NotificationContainerTest, AnalyticsPropertiesAreAnObjectCopiedAsTexts) {
  // Values become texts and nulls are dropped, as for action data: 77 turns into "77" and "gone"
  // disappears. The analytics id is the value under "g_nid".
  auto withProperties = visible(NotificationContainer::createByLookUpTellovantData(
      payloadWith({{"ap", {{"g_nid", 77}, {"campaign", "spring"}, {"gone", nullptr}}}})));
  ASSERT_TRUE(withProperties);
  EXPECT_EQ(withProperties->getAnalyticsProperties(),
            (VisibleNotificationContainer::AnalyticsProperties{{"g_nid", "77"}, {"campaign", "spring"}}));
  EXPECT_EQ(withProperties->getAnalyticsId(), "77");

  // A wrong kind is tolerated here: "ap" given as a text yields no properties and no id, and the
  // push itself is still created. A malformed "a" would have refused it.
  auto notAnObject = visible(NotificationContainer::createByLookUpTellovantData(payloadWith({{"ap", "text"}})));
  ASSERT_TRUE(notAnObject);
  EXPECT_TRUE(notAnObject->getAnalyticsProperties().empty());
  EXPECT_EQ(notAnObject->getAnalyticsId(), std::nullopt);
}

TEST(NotificationContainerTest, TheProductDataObjectItselfAndAReadyNotification) {
  // The text is the product data object itself, so its keys stand at the top level, and the silent
  // flag is read in the same way.
  auto fromJson = visible(NotificationContainer::createFromJson(R"({"id":"own","type":3,"ts":9})"));
  ASSERT_TRUE(fromJson);
  EXPECT_EQ(fromJson->getNotification()->getId(), "own");
  EXPECT_TRUE(NotificationContainer::createFromJson(R"({"s":1})")->isSilent());
  // No search: a nested "tv_data" is just another key.
  EXPECT_THROW(NotificationContainer::createFromJson(R"({"tv_data":{"id":"a","type":1,"ts":2}})"),
               PushPayloadException);

  // A container built around a ready Notification has no JSON behind it, hence no JSON form and no
  // analytics properties. setWasSentToListeners() returns true for the call that sets the flag and
  // false once it is set, so a caller can tell whether the push is still to be delivered.
  auto ready = VisibleNotificationContainer(
      std::string("u"),
      std::make_shared<Notification>(std::string("r"), true, 1, 2, std::string(), std::string(), 0, ActionData{}));
  EXPECT_EQ(ready.toJsonString(), std::nullopt);
  EXPECT_TRUE(ready.getAnalyticsProperties().empty());
  EXPECT_TRUE(ready.isForUser(std::string("u")));
  EXPECT_TRUE(ready.setWasSentToListeners());
  EXPECT_FALSE(ready.setWasSentToListeners());
}

TEST(NotificationContainerTest, TryCreateLogsAndDropsWhatIsNotALibraryPush) {
  // The printer is shared by the tests of the program, so older lines have to go before the
  // complete log is compared.
  recordingLogPrinter()->clear();
  EXPECT_EQ(NotificationContainer::tryCreateByLookUpTellovantData(R"({"aps":{"alert":"other sdk"}})"), nullptr);
  EXPECT_EQ(NotificationContainer::tryCreateByLookUpTellovantData("{broken"), nullptr);
  EXPECT_EQ(NotificationContainer::tryCreateByLookUpTellovantData(R"({"tv_data":{"id":"a","ts":1}})"), nullptr);
  // A push without product data is logged at debug level, since it may belong to another receiver,
  // and malformed ones as warnings that carry the exception's message. The byte position counts
  // from 1: in "{broken" the brace is byte 1 and the offending "b" is byte 2.
  EXPECT_EQ(recordingLogPrinter()->lines(),
            (std::vector<std::string>{
                "[DEBUG] Tellovant_NotificationContainer: The push carries no Tellovant data; left to the app",
                "[WARN] Tellovant_NotificationContainer: Dropped a malformed Tellovant push: The payload is not valid "
                "JSON (byte 2)",
                "[WARN] Tellovant_NotificationContainer: Dropped a malformed Tellovant push: \"type\" must be a "
                "number"}));
  // Guards against a variant that returns null for everything: a valid push still yields a
  // container.
  EXPECT_NE(NotificationContainer::tryCreateByLookUpTellovantData(payloadWith(json::object())), nullptr);
}

}  // namespace
}  // namespace tellovant::sdk::pushnotifications
