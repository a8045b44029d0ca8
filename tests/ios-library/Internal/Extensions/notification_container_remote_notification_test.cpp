/*
 * Builds push dictionaries by hand and checks what createFromRemoteNotificationDictionary makes of
 * them. One test varies the aps part around a fixed tv_data entry and reads text and title back
 * through the container's notification. The other checks the silent form and the payloads that
 * must give null instead of a container.
 */
#include "ios-library/Internal/Extensions/notification_container_remote_notification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/pushnotifications/visible_notification_container.h"

namespace tellovant::ios {
namespace {

using hostkit::NotificationPayload;
using sdk::pushnotifications::VisibleNotificationContainer;

// Carries its own text and title, so a result of "data text" or "data title" shows that nothing
// was taken from the alert.
const NotificationPayload DATA = {{"id", "n-1"}, {"type", 12}, {"ts", 5}, {"text", "data text"}, {"title", "data title"}};

TEST(NotificationContainerRemoteNotificationTest, TheAlertGivesTheTextAndTitleOfTheNotification) {
  struct Case {
    NotificationPayload aps;
    std::string text;
    std::string title;
  };
  // Text and title fall back separately: an alert with only the body "B" still leaves "data title"
  // in place. A numeric alert, an absent one or an aps that is no object leaves both values from
  // tv_data.
  const std::vector<Case> cases{
      {{{"alert", "Alert text"}}, "Alert text", "data title"},
      {{{"alert", {{"title", "T"}, {"body", "B"}}}}, "B", "T"},
      {{{"alert", {{"body", "B"}}}}, "B", "data title"},
      {{{"alert", 7}}, "data text", "data title"},
      {{{"sound", "default"}}, "data text", "data title"},
      {"not an object", "data text", "data title"}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.aps.dump());
    // Here tv_data lies under "extra", while the next test puts it at the top level; both places
    // are read. The cast gives null for any other kind of container, which the assertion catches
    // before the pointer is used.
    auto container = std::dynamic_pointer_cast<VisibleNotificationContainer>(
        createFromRemoteNotificationDictionary({{"aps", test.aps}, {"extra", {{"tv_data", DATA}}}}));
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->getNotification()->getText(), test.text);
    EXPECT_EQ(container->getNotification()->getTitle(), test.title);
  }
}

TEST(NotificationContainerRemoteNotificationTest, OnlyAWellFormedPushOfTheLibraryMakesAContainer) {
  auto silent = createFromRemoteNotificationDictionary({{"tv_data", {{"s", 1}}}});
  ASSERT_NE(silent, nullptr);
  EXPECT_TRUE(silent->isSilent());

  // Refused in turn: no tv_data, a tv_data with only type and ts, a complete one beside a string
  // that is not valid UTF-8, and an array in place of an object.
  for (const auto& payload : std::vector<NotificationPayload>{
           {{"aps", {{"alert", "from another service"}}}},
           {{"tv_data", {{"type", 12}, {"ts", 5}}}},
           {{"tv_data", DATA}, {"bad", std::string("\xff\xfe")}},
           NotificationPayload::array({1, 2})}) {
    // The replace handler lets the payload with invalid UTF-8 be printed, where a strict dump
    // would throw.
    EXPECT_EQ(createFromRemoteNotificationDictionary(payload), nullptr) << payload.dump(-1, ' ', false, NotificationPayload::error_handler_t::replace);
  }
}

}  // namespace
}  // namespace tellovant::ios
