// How each public class is made from the core object it stands for: the table of result mappers, one
// TellovantMapper<Public> per public class that core results come back as. mapTo<Public> maps one core
// object, or a list of them in order; a null object maps to null. The table is fixed at build time.
#pragma once

#include <memory>
#include <vector>

#include "ios-library/Activities/tellovant_feed_shared.h"
#include "ios-library/Internal/Extensions/tellovant_wrap.h"
#include "ios-library/Invites/tellovant_invite_shared.h"
#include "ios-library/PushNotifications/tellovant_notification_shared.h"
#include "ios-library/UserManagement/tellovant_user_shared.h"

namespace tellovant::ios {

// TellovantMapper<Public>::Core is the core class; map(core) returns the new public object.
template <class Public>
struct TellovantMapper;

template <class Public>
requires requires { typename CoreUserOf<Public>::type; }
struct TellovantMapper<Public> {
  using Core = typename CoreUserOf<Public>::type;
  static std::shared_ptr<Public> map(const std::shared_ptr<Core>& core) { return wrapUser<Public>(core); }
};
template <>
struct TellovantMapper<TellovantUserReference> {
  using Core = sdk::usermanagement::UserReference;
  static std::shared_ptr<TellovantUserReference> map(const std::shared_ptr<Core>& core) {
    return wrapShared<TellovantUserReference>(core);
  }
};
template <>
struct TellovantMapper<TellovantInviteChannel> {
  using Core = sdk::invites::InviteChannel;
  static std::shared_ptr<TellovantInviteChannel> map(const std::shared_ptr<Core>& core) {
    return wrapShared<TellovantInviteChannel>(core);
  }
};
template <>
struct TellovantMapper<TellovantActivityPost> {
  using Core = sdk::activities::ActivityPost;
  static std::shared_ptr<TellovantActivityPost> map(const std::shared_ptr<Core>& core) {
    return wrapShared<TellovantActivityPost>(core);
  }
};
template <>
struct TellovantMapper<TellovantMention> {
  using Core = sdk::activities::Mention;
  static std::shared_ptr<TellovantMention> map(const std::shared_ptr<Core>& core) {
    return wrapShared<TellovantMention>(core);
  }
};
template <>
struct TellovantMapper<TellovantNotification> {
  using Core = sdk::pushnotifications::Notification;
  static std::shared_ptr<TellovantNotification> map(const std::shared_ptr<Core>& core) {
    return notificationFromSharedNotification(core);
  }
};
template <>
struct TellovantMapper<TellovantNotificationsSummary> {
  using Core = sdk::pushnotifications::NotificationsSummary;
  static std::shared_ptr<TellovantNotificationsSummary> map(const std::shared_ptr<Core>& core) {
    return makeNotificationsSummary(core);
  }
};

template <class Public>
std::shared_ptr<Public> mapTo(const std::shared_ptr<typename TellovantMapper<Public>::Core>& core) {
  return TellovantMapper<Public>::map(core);
}

template <class Public>
std::vector<std::shared_ptr<Public>> mapTo(
    const std::vector<std::shared_ptr<typename TellovantMapper<Public>::Core>>& list) {
  std::vector<std::shared_ptr<Public>> mapped;
  mapped.reserve(list.size());
  for (const auto& core : list) mapped.push_back(TellovantMapper<Public>::map(core));
  return mapped;
}

}  // namespace tellovant::ios
