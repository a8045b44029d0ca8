/*
 * Checks the host-facing notification queries, contents and notifications against their core
 * counterparts. Queries and contents write their settings into the core object they wrap; the
 * tests reach that object through shared() and read it with the access helpers. Notifications go
 * the other way: a core one is built, passed to notificationFromSharedNotification and read with
 * the host getters.
 */
#include <gtest/gtest.h>
#include <tellovant/notification_content.h>
#include <tellovant/notifications_query.h>

#include <memory>
#include <string>
#include <vector>

#include "ios-library/PushNotifications/tellovant_notification_shared.h"

namespace notification_model_test {

using namespace tellovant;
using sdk::pushnotifications::NotificationContentAccessHelper;
using sdk::pushnotifications::NotificationsQueryAccessHelper;
using sdk::pushnotifications::NotificationsQueryFilter;

TEST(NotificationModelTest, QueriesSetTheCoreQueryTheyWrap) {
  // The choice of unread() reaches the core as isRead false; the setters below fill in the rest.
  auto query = TellovantNotificationsQuery::unread();
  query->setTypes({6, 7});
  query->setLimit(5);
  query->setFilter(TellovantNotificationsQuery::FilterOlder, "n-9");
  // A reference into the core query, not a copy: the checks after the later setters read through
  // it without fetching it again. The query must stay alive while data is used.
  const auto& data = NotificationsQueryAccessHelper::getQueryData(*query->shared().query);
  EXPECT_EQ(data.types, (std::vector<int32_t>{6, 7}));
  EXPECT_EQ(data.isRead, false);
  EXPECT_EQ(data.limit, 5);
  EXPECT_EQ(data.filter, NotificationsQueryFilter(NotificationsQueryFilter::OLDER));
  EXPECT_EQ(data.filteringNotificationId, "n-9");

  // An empty list asks for every type, as setAllTypes does; a filter value outside 0 to 2 sets none.
  query->setTypes({});
  // The types 6 and 7 set before are gone, so setTypes replaces the list and does not add to it.
  EXPECT_TRUE(data.types.empty());
  query->setFilter(3, "n-9");
  // The OLDER filter set before must not survive the unknown value 3.
  EXPECT_EQ(data.filter, std::nullopt);

  auto count = TellovantNotificationsCountQuery::read();
  count->setTypes({12});
  EXPECT_EQ(NotificationsQueryAccessHelper::getQueryData(*count->shared().query).types, std::vector<int32_t>{12});
  count->setAllTypes();
  EXPECT_TRUE(NotificationsQueryAccessHelper::getQueryData(*count->shared().query).types.empty());
}

TEST(NotificationModelTest, PlaceholdersAddedOneByOneEqualThoseAddedAtOnce) {
  auto stepwise = TellovantNotificationContent::withTemplateName("welcome");
  // The value comes first and the key second, so this stores Ann under "name". Both are texts, so
  // a swapped pair would still compile.
  stepwise->addTemplatePlaceholderValue("Ann", "name");
  stepwise->addTemplatePlaceholderValue("3", "level");
  auto atOnce = TellovantNotificationContent::withTemplateName("welcome");
  atOnce->addTemplatePlaceholders({{"name", "Ann"}, {"level", "3"}});
  const NotificationContentAccessHelper a(*stepwise->shared().content);
  const NotificationContentAccessHelper b(*atOnce->shared().content);
  EXPECT_EQ(a.getTemplatePlaceholders(), b.getTemplatePlaceholders());
  EXPECT_EQ(a.getTemplateName(), "welcome");

  auto text = TellovantNotificationContent::withText("Hello [RECEIVER_DISPLAY_NAME]");
  text->setTitle("Hi");
  text->setActionType(TellovantNotification::ActionOpenUrl);
  text->addActionDataValue("https://e.com", "$url");
  const NotificationContentAccessHelper c(*text->shared().content);
  EXPECT_EQ(c.getText(), "Hello [RECEIVER_DISPLAY_NAME]");
  EXPECT_EQ(c.getTitle(), "Hi");
  // ActionOpenUrl reaches the core as the number 4.
  EXPECT_EQ(c.getAction(), 4);
  EXPECT_EQ(c.getActionData(), (sdk::pushnotifications::NotificationContent::Texts{{"$url", "https://e.com"}}));
}

TEST(NotificationModelTest, ANotificationIsACopyWithItsActionDataAsADictionary) {
  // By position: id, read state, type, creation time, title, text, action and action data. Type
  // and action are both 2 here.
  auto core = std::make_shared<sdk::pushnotifications::Notification>(
      "n1", true, 2, 1700000000, "Liked", "Ann liked your post", 2,
      sdk::pushnotifications::ActionData{{"$activity_id", "a1"}});
  const auto copy = ios::notificationFromSharedNotification(core);
  EXPECT_EQ(copy->notificationId(), "n1");
  EXPECT_EQ(copy->type(), 2);
  EXPECT_EQ(copy->action(), TellovantNotification::ActionOpenActivity);
  EXPECT_EQ(copy->createdAt(), 1700000000);
  EXPECT_TRUE(copy->wasRead());
  EXPECT_EQ(copy->title(), "Liked");
  EXPECT_EQ(copy->actionData(), (TellovantDictionary{{"$activity_id", "a1"}}));
  auto bare = std::make_shared<sdk::pushnotifications::Notification>("n2", false, 6, 0, "", "", 0,
                                                                     sdk::pushnotifications::ActionData{});
  // Without action data the copy answers an empty dictionary.
  EXPECT_TRUE(ios::notificationFromSharedNotification(bare)->actionData().empty());
}

}  // namespace notification_model_test
