/*
 * Checks the value objects behind notifications: the validating Notification, the
 * NotificationContent builder, and the list and count queries. Contents and queries are changed
 * through chained setters and read back through access helpers. What the helpers give is a view of
 * the live object, not a snapshot, so one taken early also shows later changes and must not
 * outlive its object. The tests share no state.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/pushnotifications/notification.h"
#include "sdk/pushnotifications/notification_content.h"
#include "sdk/pushnotifications/notifications_query.h"

namespace tellovant::sdk::pushnotifications {
namespace {

using internal::core::exception::IllegalArgumentException;
using Filter = NotificationsQuery::Filter;

// Wraps a literal so that it can stand next to std::nullopt in the tables. The pointer must not be
// null, as std::string can not be built from one.
std::optional<std::string> text(const char* value) { return std::string(value); }

TEST(NotificationTest, ConstructorRefusesMissingPartsInOrderAndDerivesTheAction) {
  struct Case {
    std::optional<std::string> id, title, text;
    std::optional<ActionData> data;
    const char* message;
  };
  // Each row supplies one more part than the row before, which pins the order of the checks: id,
  // title, text, action data. The first row lacks all four and still reports just the id.
  const Case refused[] = {
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "ID can not be null, use empty map"},
      {text("1"), std::nullopt, std::nullopt, std::nullopt, "Title can not be null, use empty string"},
      {text("1"), text(""), std::nullopt, std::nullopt, "Text can not be null, use empty string"},
      {text("1"), text(""), text(""), std::nullopt, "ActionData can not be null, use empty map"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.message);
    try {
      Notification(c.id, false, 0, 0, c.title, c.text, 0, c.data);
      ADD_FAILURE() << "accepted";
    } catch (const IllegalArgumentException& error) {
      EXPECT_EQ(error.message(), c.message);
    }
  }

  // The action is derived from the numeric code alone. A code without an entry, such as 9, falls
  // back to CUSTOM, the same as 0, and is not refused.
  const std::pair<int32_t, Notification::Type::Value> actions[] = {
      {0, Notification::Type::CUSTOM},        {1, Notification::Type::OPEN_PROFILE},
      {2, Notification::Type::OPEN_ACTIVITY}, {3, Notification::Type::OPEN_INVITES},
      {4, Notification::Type::OPEN_URL},      {9, Notification::Type::CUSTOM},
  };
  for (const auto& [code, action] : actions) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Notification(text("1"), false, 0, 0, text(""), text(""), code, ActionData{}).getAction(), action);
  }
  // Ordinals follow the declaration, not the codes.
  EXPECT_EQ(Notification::Type(Notification::Type::OPEN_ACTIVITY).ordinal(), 1);
  EXPECT_EQ(Notification::Type::valueOf("OPEN_PROFILE"), Notification::Type::OPEN_PROFILE);
  // An unknown name raises an exception whose whole message is that name; there is no fallback to
  // CUSTOM as for unknown codes.
  try {
    Notification::Type::valueOf("OPEN_NOTHING");
    ADD_FAILURE() << "accepted an unknown name";
  } catch (const IllegalArgumentException& error) {
    EXPECT_EQ(error.message(), "OPEN_NOTHING");
  }
}

TEST(NotificationTest, TextFormListsEveryField) {
  const Notification notification(text("n7"), true, 12, 1700000000, text("Hi"), text("Hello"), 4,
                                  ActionData{{"$url", "https://example.com"}, {"$a", "b"}});
  // The action data prints sorted by key, so $a comes before $url although it was added second.
  // The final _action is not an argument but follows from code 4.
  EXPECT_EQ(notification.toString(),
            "Notification{_id='n7', _wasRead=true, _type=12, _createdAt=1700000000, _title='Hi', _text='Hello', "
            "_actionType=4, _actionData={$a=b, $url=https://example.com}, _action=OPEN_URL}");
}

TEST(NotificationContentTest, FactoriesSetOneFieldAndSettersOverwriteOrMerge) {
  auto content = NotificationContent::notificationWithText(text("hello"));
  // Created before the setters run and used again after them, so the later checks also show that
  // it reads the current values of the content.
  NotificationContentAccessHelper access(*content);
  EXPECT_EQ(access.getText(), "hello");
  EXPECT_EQ(access.getTemplateName(), std::nullopt);
  EXPECT_EQ(access.getTitle(), std::nullopt);
  EXPECT_EQ(access.getAction(), std::nullopt);
  EXPECT_TRUE(access.getActionData().empty() && access.getTemplatePlaceholders().empty());

  // Setters for a single value overwrite, so action 2 gives way to 4, and std::nullopt clears the
  // text "hello". The action data is merged by key: "k" goes from "first" through "second" to
  // "third", while "other" is added beside it.
  content->withAction(2).withAction(4).addActionData("k", "first").addActionData("k", "second");
  content->addActionData({{"other", "x"}, {"k", "third"}}).withTitle(text("T")).withText(std::nullopt);
  EXPECT_EQ(access.getAction(), 4);
  EXPECT_EQ(access.getActionData(), (NotificationContent::Texts{{"k", "third"}, {"other", "x"}}));
  EXPECT_EQ(access.getTitle(), "T");
  EXPECT_EQ(access.getText(), std::nullopt);

  auto fromTemplate = NotificationContent::notificationFromTemplate(text("welcome"));
  // Placeholders follow the same merge rule in both forms: the map replaces "Ann" with "Bob" under
  // NAME and adds SCORE.
  fromTemplate->addTemplatePlaceholder("NAME", "Ann").addTemplatePlaceholders({{"SCORE", "10"}, {"NAME", "Bob"}});
  NotificationContentAccessHelper templateAccess(*fromTemplate);
  EXPECT_EQ(templateAccess.getTemplateName(), "welcome");
  EXPECT_EQ(templateAccess.getText(), std::nullopt);
  EXPECT_EQ(templateAccess.getTemplatePlaceholders(), (NotificationContent::Texts{{"NAME", "Bob"}, {"SCORE", "10"}}));
}

TEST(NotificationsQueryTest, DefaultsAndSetters) {
  struct Case {
    const char* name;
    std::shared_ptr<NotificationsQuery> query;
    std::shared_ptr<NotificationsCountQuery> count;
    std::optional<bool> isRead;
  };
  // isRead has three states: absent stands for both kinds, true for read ones, false for unread
  // ones. The list and the count query must agree on it.
  const Case cases[] = {
      {"read and unread", NotificationsQuery::readAndUnread(), NotificationsCountQuery::readAndUnread(), std::nullopt},
      {"read", NotificationsQuery::read(), NotificationsCountQuery::read(), true},
      {"unread", NotificationsQuery::unread(), NotificationsCountQuery::unread(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& list = NotificationsQueryAccessHelper::getQueryData(*c.query);
    EXPECT_EQ(list.isRead, c.isRead);
    EXPECT_EQ(list.limit, NotificationsQuery::DEFAULT_LIMIT);
    EXPECT_EQ(list.filter, Filter::NO_FILTER);
    EXPECT_TRUE(list.types.empty());
    // A count query carries neither a page size nor a filter: the limit is 0, not DEFAULT_LIMIT,
    // and the filter is absent, not NO_FILTER.
    const auto& count = NotificationsQueryAccessHelper::getQueryData(*c.count);
    EXPECT_EQ(count.isRead, c.isRead);
    EXPECT_EQ(count.limit, 0);
    EXPECT_EQ(count.filter, std::nullopt);
    EXPECT_TRUE(count.types.empty());
  }

  auto query = NotificationsQuery::unread();
  std::vector<int32_t> types{1, 2};
  // The limit is stored as given, so -3 is neither refused nor clamped here.
  query->withLimit(-3).withFilter(Filter::OLDER, text("n5")).ofTypes(types);
  types.push_back(9);  // the query keeps the values of the call
  // A reference to the query's own data, which is why ofAllTypes() below empties data.types
  // without fetching it again.
  const auto& data = NotificationsQueryAccessHelper::getQueryData(*query);
  EXPECT_EQ(data.limit, -3);
  EXPECT_EQ(data.filter, Filter::OLDER);
  EXPECT_EQ(data.filteringNotificationId, "n5");
  EXPECT_EQ(data.types, (std::vector<int32_t>{1, 2}));
  query->ofAllTypes();
  EXPECT_TRUE(data.types.empty());

  // Valid ordinals end at 2. One outside the range, on either side, gives an empty optional and no
  // exception, unlike Type::valueOf() with an unknown name.
  EXPECT_EQ(Filter::fromOrdinal(2), Filter::NEWER);
  EXPECT_EQ(Filter::fromOrdinal(3), std::nullopt);
  EXPECT_EQ(Filter::fromOrdinal(-1), std::nullopt);
}

}  // namespace
}  // namespace tellovant::sdk::pushnotifications
