/*
 * Checks the conversion between the notification objects and the thrifty wire records in both
 * directions. Incoming records become a Notification or a summary, and a missing value that is
 * needed raises an exception instead of getting a default. Outgoing queries and contents become
 * records whose optional fields stay unset where the object holds no value. The conversions are
 * static calls, so a test needs no more than the object it passes in.
 */
#include "sdk/pushnotifications/push_notifications_thrifty_converter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::pushnotifications {
namespace {

namespace thrifty = internal::generated::thrifty;
using internal::core::exception::IllegalArgumentException;
using internal::core::exception::NullPointerException;
using Filter = NotificationsQuery::Filter;

// A record that converts without error, from which the tests remove one field at a time. The
// negative createdAt shows that the time is passed on unchanged, and the image is set to show that
// it is not read.
thrifty::THNotification fullRecord() {
  thrifty::THNotification record;
  record.id = "n1";
  record.createdAt = -5;
  record.type = 12;
  record.isRead = true;
  record.actionType = 1;
  record.actionsArgs = ActionData{{"$user_id", "42"}};
  record.text = "text";
  record.title = "title";
  record.image = "ignored";
  return record;
}

TEST(PushNotificationsThriftyConverterTest, ListedNotificationNeedsEveryFieldItReads) {
  const auto notification = PushNotificationsThriftyConverter::convert(fullRecord());
  EXPECT_EQ(notification->toString(),
            "Notification{_id='n1', _wasRead=true, _type=12, _createdAt=-5, _title='title', _text='text', "
            "_actionType=1, _actionData={$user_id=42}, _action=OPEN_PROFILE}");

  // nullPointer selects which of the two exception types the missing field must raise.
  struct Case {
    const char* name;
    std::function<void(thrifty::THNotification&)> drop;
    bool nullPointer;
    const char* message;
  };
  // Two kinds of refusal meet here. isRead, type, createdAt and actionType are plain values in a
  // Notification, so a missing one raises NullPointerException named after the field. The id,
  // title, text and action data may reach the Notification constructor empty, and it refuses them
  // with its own messages.
  const Case cases[] = {
      {"id", [](auto& r) { r.id.reset(); }, false, "ID can not be null, use empty map"},
      {"isRead", [](auto& r) { r.isRead.reset(); }, true, "isRead"},
      {"type", [](auto& r) { r.type.reset(); }, true, "type"},
      {"createdAt", [](auto& r) { r.createdAt.reset(); }, true, "createdAt"},
      {"title", [](auto& r) { r.title.reset(); }, false, "Title can not be null, use empty string"},
      {"text", [](auto& r) { r.text.reset(); }, false, "Text can not be null, use empty string"},
      {"actionType", [](auto& r) { r.actionType.reset(); }, true, "actionType"},
      {"actionsArgs", [](auto& r) { r.actionsArgs.reset(); }, false, "ActionData can not be null, use empty map"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto record = fullRecord();
    c.drop(record);
    // Both handlers check the flag as well as the message, so a field that raises the other
    // exception type fails even if the text matches. Any unrelated exception escapes and fails the
    // test.
    try {
      PushNotificationsThriftyConverter::convert(record);
      ADD_FAILURE() << "converted";
    } catch (const NullPointerException& error) {
      EXPECT_TRUE(c.nullPointer);
      EXPECT_EQ(error.message(), c.message);
    } catch (const IllegalArgumentException& error) {
      EXPECT_FALSE(c.nullPointer);
      EXPECT_EQ(error.message(), c.message);
    }
  }
}

TEST(PushNotificationsThriftyConverterTest, QueriesSetTheFilterSideTheLimitAndTheTypes) {
  // The wire record has no filter kind, just one field for each direction: the id goes into the
  // one that matches, and the other stays unset. The limit of 20 is the query's default, as none
  // was set. An absent isRead asks for read and unread ones alike.
  auto older = NotificationsQuery::readAndUnread();
  older->withFilter(Filter::OLDER, std::string("n9")).ofTypes({1, 2});
  auto wire = PushNotificationsThriftyConverter::convert(*older);
  EXPECT_EQ(wire.older, "n9");
  EXPECT_EQ(wire.newer, std::nullopt);
  EXPECT_EQ(wire.isRead, std::nullopt);
  EXPECT_EQ(wire.limit, 20);
  EXPECT_EQ(wire.type, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(wire.appId, std::nullopt);

  auto newer = NotificationsQuery::read();
  newer->withFilter(Filter::NEWER, std::string("n9")).withLimit(5);
  wire = PushNotificationsThriftyConverter::convert(*newer);
  EXPECT_EQ(wire.newer, "n9");
  EXPECT_EQ(wire.older, std::nullopt);
  EXPECT_EQ(wire.isRead, true);
  EXPECT_EQ(wire.limit, 5);

  // NO_FILTER and an absent filter behave alike: the id "n9" is given but must not reach the
  // record, since there is no direction to send it in.
  for (const std::optional<Filter>& filter : {std::optional<Filter>(Filter::NO_FILTER), std::optional<Filter>()}) {
    auto unfiltered = NotificationsQuery::readAndUnread();
    unfiltered->withFilter(filter, std::string("n9"));
    wire = PushNotificationsThriftyConverter::convert(*unfiltered);
    EXPECT_EQ(wire.newer, std::nullopt);
    EXPECT_EQ(wire.older, std::nullopt);
  }

  // The count query sends its limit of 0 and an empty type list as real values; neither is left
  // unset.
  wire = PushNotificationsThriftyConverter::convert(*NotificationsCountQuery::unread());
  EXPECT_EQ(wire.isRead, false);
  EXPECT_EQ(wire.limit, 0);
  EXPECT_EQ(wire.type, std::vector<int32_t>{});
}

TEST(PushNotificationsThriftyConverterTest, ContentAndSummary) {
  // Template name and placeholders fill their own fields. Text and action were never set, so they
  // stay unset and do not turn into an empty string or 0. The content has no recipients or image
  // to give, so userIds and image stay unset too.
  auto fromTemplate = NotificationContent::notificationFromTemplate(std::string("welcome"));
  fromTemplate->addTemplatePlaceholder("A", "1").addTemplatePlaceholder("B", "2");
  auto wire = PushNotificationsThriftyConverter::convert(*fromTemplate);
  EXPECT_EQ(wire.templateName, "welcome");
  EXPECT_EQ(wire.templateData, (std::unordered_map<std::string, std::string>{{"A", "1"}, {"B", "2"}}));
  EXPECT_EQ(wire.text, std::nullopt);
  EXPECT_EQ(wire.action, std::nullopt);
  EXPECT_EQ(wire.userIds, std::nullopt);
  EXPECT_EQ(wire.image, std::nullopt);

  // The bracketed placeholder has to pass through as it is; the converter does not expand it.
  auto withAction = NotificationContent::notificationWithText(std::string("hi [RECEIVER_DISPLAY_NAME]"));
  withAction->withTitle(std::string("T")).withAction(4).addActionData("$url", "https://example.com");
  wire = PushNotificationsThriftyConverter::convert(*withAction);
  EXPECT_EQ(wire.text, "hi [RECEIVER_DISPLAY_NAME]");
  EXPECT_EQ(wire.title, "T");
  EXPECT_EQ(wire.action, 4);
  EXPECT_EQ(wire.actionData, (std::unordered_map<std::string, std::string>{{"$url", "https://example.com"}}));

  // A count of 3 is handed on, while a summary without a count is an error and is not read as zero
  // messages sent.
  thrifty::THNotificationsSummary summary;
  summary.successCount = 3;
  EXPECT_EQ(PushNotificationsThriftyConverter::convert(summary)->getSuccessfullySentCount(), 3);
  EXPECT_THROW(PushNotificationsThriftyConverter::convert(thrifty::THNotificationsSummary()), NullPointerException);
}

}  // namespace
}  // namespace tellovant::sdk::pushnotifications
