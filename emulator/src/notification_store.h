// The emulator's push targets and notification inboxes, per user, with the push switch, and what a
// push service would have delivered.
//
// A user's devices are the push targets registered in their sessions, one per token (a token
// registered by another user moves to that user). Sending stores one notification per recipient in
// the recipient's inbox (type DIRECT, unread) and, while the recipient's push switch is on (the
// default), delivers a push to each of the recipient's devices: deliveredPushes() lists them with
// the remote-notification payload a real push service would hand the device. Inboxes list newest
// first. Recipients are user ids of the sender's app and the receiver placeholders "friends",
// "referred_users" and "referrer"; the emulator keeps no referrals, so the last two name nobody.
// Texts may hold "[SENDER_DISPLAY_NAME]" and "[RECEIVER_DISPLAY_NAME]"; a template's title and text
// may also hold "[KEY]" for each key of the send's template data.
//
// Thread-safe; it takes the state's lock only to check a session or read a user, never while
// holding its own.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "emulator/src/emulator_state.h"

namespace tellovant::emulator {

// A push as the push service would have delivered it to one device.
struct DeliveredPush {
  std::string userId;
  olvex::THPushTarget target;
  // The remote-notification payload, JSON: "aps" with the alert, and the library's "tv_data".
  std::string payload;
};

// A notification template of an app, named in sends by its name.
struct NotificationTemplate {
  std::string title;
  std::string text;
};

class NotificationStore {
 public:
  // A send to more recipients fails with SefnaSendPNUsersLimit.
  static constexpr std::size_t kMaxRecipients = 1000;

  // `state` must outlive the store.
  explicit NotificationStore(EmulatorState& state) : state_(state) {}
  NotificationStore(const NotificationStore&) = delete;
  NotificationStore& operator=(const NotificationStore&) = delete;

  // The service functions. Each first checks the session as EmulatorState::requireSession does.
  //
  // Stores the target for the session's user. Throws MissingFields without a token.
  void registerPushTarget(const std::string& sessionId, const olvex::THPushTarget& target);
  void setPushNotificationsEnabled(const std::string& sessionId, bool enabled);
  bool isPushNotificationsEnabled(const std::string& sessionId);
  // Throws SefnaNotificationTargetUsersEmpty without recipients, SefnaSendPNUsersLimit beyond
  // kMaxRecipients, SefnaNotificationTemplateNotFound for a template the app does not have, and
  // SefnaNotificationNoText without a template and without text. Recipients that name no user of the
  // app are skipped; the summary counts the notifications stored.
  olvex::THNotificationsSummary send(const std::string& sessionId, const olvex::THCustomNotification& notification);
  // The inbox's notifications that match the query's read status and types (all types when the list
  // is empty), newest first: the newest `limit`, or the `limit` next to the notification named by
  // `older` (older ones) or `newer` (newer ones). Throws MissingFields without a limit,
  // EMInvalidProperties for a negative limit or for both `older` and `newer`, EMNotFound when the
  // named notification is not in the inbox.
  std::vector<olvex::THNotification> list(const std::string& sessionId, const olvex::THNotificationsQuery& query);
  // How many notifications match the query, paged as list is but without a limit.
  int32_t count(const std::string& sessionId, const olvex::THNotificationsQuery& query);
  // Sets the read status of the inbox's notifications with those ids; other ids are ignored. Throws
  // MissingFields without ids or without the status.
  void setStatus(const std::string& sessionId, const olvex::THNotificationsSetStatusParams& params);

  // Control helpers for tests and the sample app; they check no session.
  //
  // Adds or replaces a template of the app.
  void addTemplate(const std::string& appId, const std::string& name, NotificationTemplate notificationTemplate);
  // Puts a notification the server made itself (a like, a comment...) into the user's inbox and
  // delivers it as a send does; its id and creation time are set here, unread unless it says
  // otherwise, and every other field is stored as given. Returns the id. Throws
  // std::invalid_argument for an unknown user.
  std::string notifyUser(const std::string& userId, olvex::THNotification notification);
  // Every push delivered so far, in delivery order.
  std::vector<DeliveredPush> deliveredPushes() const;
  // The user's devices, in token order.
  std::vector<olvex::THPushTarget> pushTargetsOf(const std::string& userId) const;

 private:
  struct Entry {
    int64_t sequence;
    olvex::THNotification notification;
  };
  struct Inbox {
    std::vector<Entry> entries;                          // oldest first
    std::map<std::string, olvex::THPushTarget> targets;  // by token
    bool pushEnabled = true;
  };

  // The entries of `inbox` matching the query, newest first, within the page the query names (without
  // its limit unless `paged`). Throws as list does.
  static std::vector<const Entry*> matching(const Inbox& inbox, const olvex::THNotificationsQuery& query, bool paged);
  // The server time in whole seconds.
  int32_t nowInSeconds() const;
  // These require mutex_ held.
  // The user's inbox, or an empty one.
  const Inbox& inboxOfLocked(const std::string& userId) const;
  // Stores the notification for `userId` with a new id and `createdAt`, and delivers it.
  std::string storeAndDeliverLocked(const std::string& userId, olvex::THNotification notification, int32_t createdAt);

  EmulatorState& state_;
  mutable std::mutex mutex_;
  std::map<std::string, Inbox> inboxes_;                                           // by user id
  std::map<std::pair<std::string, std::string>, NotificationTemplate> templates_;  // by app id and name
  std::vector<DeliveredPush> delivered_;
  int64_t nextSequence_ = 1;
};

}  // namespace tellovant::emulator
