/*
 * Holds each user's inbox and push devices, and records the pushes that sends would cause. A
 * session call first has the state resolve the session to a user, then locks the store's own maps.
 * Sends and server-made notifications meet in storeAndDeliverLocked, which numbers the
 * notification, appends it to the inbox and records a push for each device. Listing and counting
 * share one filter, matching, whose results point into the inbox and so are used up before the
 * lock is let go.
 */
#include "emulator/src/notification_store.h"

#include "emulator/src/api_error.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

namespace tellovant::emulator {

namespace {

constexpr int32_t kDirect = 12;  // the notification type of a send

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  // An empty pattern is found at every position, so the loop below would never end.
  if (from.empty()) return;
  // The search goes on behind the inserted text, so a value that contains its own placeholder is
  // not expanded again and the loop ends.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// An unknown user or one without a display name gives an empty string, so the placeholder simply
// vanishes from the text.
std::string displayNameOf(const std::optional<olvex::THPublicUser>& user) {
  return user && user->__isset.displayName ? user->displayName : std::string();
}

// The payload a push service hands the device for `notification`, addressed to `userId`.
std::string payloadOf(const std::string& userId, const olvex::THNotification& notification) {
  nlohmann::json alert = {{"body", notification.text}};
  // The alert leaves out an empty title, while the data below carries the title either way.
  if (!notification.title.empty()) alert["title"] = notification.title;
  nlohmann::json data = {{"id", notification.id},
                         {"type", notification.type},
                         {"ts", notification.createdAt},
                         {"text", notification.text},
                         {"title", notification.title},
                         {"uid", userId},
                         {"ap", {{"g_nid", notification.id}}}};
  // An action type or arguments alone are enough: type 3 without arguments still yields one entry,
  // with "t" 3 and empty "d".
  if (notification.actionType != 0 || !notification.actionsArgs.empty()) {
    data["a"] = nlohmann::json::array({{{"t", notification.actionType}, {"d", notification.actionsArgs}}});
  }
  // Invalid UTF-8 in a text becomes the replacement character. With the default handler dump would
  // throw, and that after the notification is already in the inbox.
  return nlohmann::json{{"aps", {{"alert", alert}}}, {"tv_data", data}}.dump(-1, ' ', false,
                                                                             nlohmann::json::error_handler_t::replace);
}

bool matches(const olvex::THNotification& notification, const olvex::THNotificationsQuery& query) {
  if (query.__isset.isRead && notification.isRead != query.isRead) return false;
  // A type list that is set but empty filters nothing, just like one that is not set.
  if (query.__isset.type && !query.type.empty() &&
      std::find(query.type.begin(), query.type.end(), notification.type) == query.type.end()) {
    return false;
  }
  return true;
}

}  // namespace

void NotificationStore::registerPushTarget(const std::string& sessionId, const olvex::THPushTarget& target) {
  const SessionInfo session = state_.requireSession(sessionId);
  if (!target.__isset.token || target.token.empty()) throw missingField("token");
  std::lock_guard guard(mutex_);
  // The token is taken from every inbox first, the user's own included, so that a device belongs
  // to one user at a time and its pushes stop reaching the previous one.
  for (auto& [userId, inbox] : inboxes_) inbox.targets.erase(target.token);
  inboxes_[session.userId].targets.insert_or_assign(target.token, target);
}

void NotificationStore::setPushNotificationsEnabled(const std::string& sessionId, bool enabled) {
  const SessionInfo session = state_.requireSession(sessionId);
  std::lock_guard guard(mutex_);
  inboxes_[session.userId].pushEnabled = enabled;
}

bool NotificationStore::isPushNotificationsEnabled(const std::string& sessionId) {
  const SessionInfo session = state_.requireSession(sessionId);
  std::lock_guard guard(mutex_);
  const auto inbox = inboxes_.find(session.userId);
  // A user without an inbox counts as enabled, which agrees with the default of a new Inbox.
  // Looking up with find keeps this query from creating one.
  return inbox == inboxes_.end() || inbox->second.pushEnabled;
}

// Every refusal comes before the loop that stores, so a send refused with an error leaves no inbox
// changed. The mutex is taken twice, for the template and for storing, and is free in between
// while the state is asked for users.
olvex::THNotificationsSummary NotificationStore::send(const std::string& sessionId,
                                                      const olvex::THCustomNotification& notification) {
  const SessionInfo session = state_.requireSession(sessionId);
  if (!notification.__isset.userIds || notification.userIds.empty()) {
    throw apiError(olvex::THErrorCode::SefnaNotificationTargetUsersEmpty, "The notification has no recipients");
  }
  // Counts the list as sent: a repeated id counts each time, and "friends" counts as one however
  // many it expands to.
  if (notification.userIds.size() > kMaxRecipients) {
    throw apiError(olvex::THErrorCode::SefnaSendPNUsersLimit,
                   "A notification may go to at most " + std::to_string(kMaxRecipients) + " recipients");
  }

  std::string title = notification.__isset.title ? notification.title : std::string();
  std::string text = notification.__isset.text ? notification.text : std::string();
  if (notification.__isset.templateName) {
    std::lock_guard guard(mutex_);
    const auto found = templates_.find({session.appId, notification.templateName});
    if (found == templates_.end()) {
      throw apiError(olvex::THErrorCode::SefnaNotificationTemplateNotFound,
                     "No notification template named " + notification.templateName);
    }
    // The template fills only what the send left unset; a title sent as an empty string stays
    // empty.
    if (!notification.__isset.title) title = found->second.title;
    if (!notification.__isset.text) text = found->second.text;
    // Applies to the send's own title and text too, once a template is named. "Hi [name]" with
    // name = Ann becomes "Hi Ann".
    for (const auto& [key, value] : notification.templateData) {
      replaceAll(title, "[" + key + "]", value);
      replaceAll(text, "[" + key + "]", value);
    }
  }
  // Checked after the template is filled in, so a template text that comes out empty is refused as
  // well. The display names are put in later and do not count here.
  if (text.empty()) throw apiError(olvex::THErrorCode::SefnaNotificationNoText, "The notification has no text");

  // Who receives it, each once, in the order named; and the names the texts may hold.
  const auto sender = state_.findAppUser(session.appId, session.userId);
  std::vector<std::pair<std::string, std::optional<olvex::THPublicUser>>> recipients;
  std::set<std::string> seen;
  const auto add = [&](const std::string& userId) {
    // With friends u1 and u2, the list "u2", "friends" gives u2, then u1: a user keeps the first
    // place they were named in.
    if (!seen.insert(userId).second) return;
    // Ids that name no user of the app drop out here, so they are missing from the success count
    // too. The user is kept for the display name needed below.
    if (auto user = state_.findAppUser(session.appId, userId)) recipients.emplace_back(userId, std::move(user));
  };
  for (const std::string& recipient : notification.userIds) {
    // The referral placeholders are recognized only to be passed over; otherwise they would be
    // looked up as user ids.
    if (recipient == "friends") {
      for (const std::string& friendId : state_.friendsOf(session.userId)) add(friendId);
    } else if (recipient != "referred_users" && recipient != "referrer") {
      add(recipient);
    }
  }

  // Read once, so that all copies of one send carry the same creation time.
  const int32_t createdAt = nowInSeconds();
  olvex::THPostAuthor origin;
  origin.__set_id(session.userId);
  if (sender && sender->__isset.displayName) origin.__set_displayName(sender->displayName);
  if (sender && sender->__isset.avatarUrl) origin.__set_avatarUrl(sender->avatarUrl);

  // Held for the whole loop, so the copies of one send get consecutive ids: three recipients from
  // sequence 5 on get n-5, n-6 and n-7.
  std::lock_guard guard(mutex_);
  for (const auto& [userId, user] : recipients) {
    olvex::THNotification stored;
    stored.__set_type(kDirect);
    stored.__set_isRead(false);
    stored.__set_actionType(notification.__isset.action ? notification.action : 0);
    stored.__set_actionsArgs(notification.actionData);
    // Each recipient starts from fresh copies, since replacing in the shared texts would leave the
    // first receiver's name in everyone's notification.
    std::string personalTitle = title;
    std::string personalText = text;
    for (std::string* part : {&personalTitle, &personalText}) {
      replaceAll(*part, "[SENDER_DISPLAY_NAME]", displayNameOf(sender));
      replaceAll(*part, "[RECEIVER_DISPLAY_NAME]", displayNameOf(user));
    }
    stored.__set_title(personalTitle);
    stored.__set_text(personalText);
    stored.__set_origin(origin);
    if (notification.__isset.image) stored.__set_image(notification.image);
    if (notification.__isset.video) stored.__set_video(notification.video);
    storeAndDeliverLocked(userId, std::move(stored), createdAt);
  }
  olvex::THNotificationsSummary summary;
  summary.__set_successCount(static_cast<int32_t>(recipients.size()));
  return summary;
}

std::vector<olvex::THNotification> NotificationStore::list(const std::string& sessionId,
                                                           const olvex::THNotificationsQuery& query) {
  const SessionInfo session = state_.requireSession(sessionId);
  if (!query.__isset.limit) throw missingField("limit");
  // matching converts the limit to an unsigned size, where a negative one would turn into a huge
  // number and cut nothing.
  if (query.limit < 0) {
    throw apiError(olvex::THErrorCode::EMInvalidProperties,
                   "Limit must not be negative: " + std::to_string(query.limit));
  }
  std::lock_guard guard(mutex_);
  std::vector<olvex::THNotification> page;
  // The entries are copied while the lock is held; the pointers would not survive an append that
  // moves the inbox's vector.
  for (const Entry* entry : matching(inboxOfLocked(session.userId), query, true)) page.push_back(entry->notification);
  return page;
}

int32_t NotificationStore::count(const std::string& sessionId, const olvex::THNotificationsQuery& query) {
  const SessionInfo session = state_.requireSession(sessionId);
  std::lock_guard guard(mutex_);
  // Unpaged, so the limit is never read and may be missing, but `older` and `newer` still narrow
  // the count.
  return static_cast<int32_t>(matching(inboxOfLocked(session.userId), query, false).size());
}

void NotificationStore::setStatus(const std::string& sessionId, const olvex::THNotificationsSetStatusParams& params) {
  const SessionInfo session = state_.requireSession(sessionId);
  if (!params.__isset.ids) throw missingField("ids");
  if (!params.__isset.isRead) throw missingField("isRead");
  const std::set<std::string> ids(params.ids.begin(), params.ids.end());
  std::lock_guard guard(mutex_);
  for (Entry& entry : inboxes_[session.userId].entries) {
    if (ids.contains(entry.notification.id)) entry.notification.__set_isRead(params.isRead);
  }
}

void NotificationStore::addTemplate(const std::string& appId, const std::string& name,
                                    NotificationTemplate notificationTemplate) {
  std::lock_guard guard(mutex_);
  templates_.insert_or_assign({appId, name}, std::move(notificationTemplate));
}

std::string NotificationStore::notifyUser(const std::string& userId, olvex::THNotification notification) {
  // Storing creates an inbox for whatever id it is given, so an unknown user has to be stopped
  // here.
  if (!state_.findUser(userId)) throw std::invalid_argument("Unknown user " + userId);
  const int32_t createdAt = nowInSeconds();
  std::lock_guard guard(mutex_);
  return storeAndDeliverLocked(userId, std::move(notification), createdAt);
}

std::vector<DeliveredPush> NotificationStore::deliveredPushes() const {
  std::lock_guard guard(mutex_);
  return delivered_;
}

std::vector<olvex::THPushTarget> NotificationStore::pushTargetsOf(const std::string& userId) const {
  std::lock_guard guard(mutex_);
  std::vector<olvex::THPushTarget> targets;
  if (const auto inbox = inboxes_.find(userId); inbox != inboxes_.end()) {
    for (const auto& [token, target] : inbox->second.targets) targets.push_back(target);
  }
  return targets;
}

const NotificationStore::Inbox& NotificationStore::inboxOfLocked(const std::string& userId) const {
  // One shared empty inbox lets reads return a reference without adding an entry for a user who
  // has none.
  static const Inbox empty;
  const auto inbox = inboxes_.find(userId);
  return inbox == inboxes_.end() ? empty : inbox->second;
}

std::vector<const NotificationStore::Entry*> NotificationStore::matching(const Inbox& inbox,
                                                                         const olvex::THNotificationsQuery& query,
                                                                         bool paged) {
  if (query.__isset.newer && query.__isset.older) {
    throw apiError(olvex::THErrorCode::EMInvalidProperties, "newer and older can not be combined");
  }
  const bool newer = query.__isset.newer;
  const bool relative = newer || query.__isset.older;
  // Means something only when `relative` is true; with neither field set it is not used.
  const std::string& reference = newer ? query.newer : query.older;

  // Newest first.
  std::vector<const Entry*> all;
  for (auto entry = inbox.entries.rbegin(); entry != inbox.entries.rend(); ++entry) all.push_back(&*entry);
  auto begin = all.begin();
  auto end = all.end();
  if (relative) {
    // The reference is sought among all entries, before the filter, so a page of unread
    // notifications can continue from one that has been read since.
    const auto at =
        std::find_if(all.begin(), all.end(), [&](const Entry* e) { return e->notification.id == reference; });
    if (at == all.end()) throw apiError(olvex::THErrorCode::EMNotFound, "No notification " + reference);
    // The reference itself is left out. With n-5 to n-1 in the inbox, newer than n-3 leaves n-5
    // and n-4, and older than n-3 leaves n-2 and n-1.
    if (newer) {
      end = at;
    } else {
      begin = at + 1;
    }
  }
  std::vector<const Entry*> found;
  for (auto entry = begin; entry != end; ++entry) {
    if (matches((*entry)->notification, query)) found.push_back(*entry);
  }
  if (paged) {
    const auto limit = static_cast<std::size_t>(query.limit);
    if (found.size() > limit) {
      // Newer ones: the closest to the reference, at the end; otherwise the first.
      if (newer) {
        // Newer than n-1 with a limit of 2 finds n-5, n-4, n-3 and n-2 and keeps n-3 and n-2, so a
        // client can page upwards without a gap.
        found.erase(found.begin(), found.end() - static_cast<std::ptrdiff_t>(limit));
      } else {
        found.resize(limit);
      }
    }
  }
  return found;
}

int32_t NotificationStore::nowInSeconds() const {
  using namespace std::chrono;
  // The cast drops fractions: 1999 milliseconds become 1 second.
  return static_cast<int32_t>(duration_cast<seconds>(state_.currentTime().time_since_epoch()).count());
}

std::string NotificationStore::storeAndDeliverLocked(const std::string& userId, olvex::THNotification notification,
                                                     int32_t createdAt) {
  // One counter for all users, guarded by the mutex, so an id is unique across the inboxes and not
  // just within one.
  const int64_t sequence = nextSequence_++;
  notification.__set_id("n-" + std::to_string(sequence));
  notification.__set_createdAt(createdAt);
  // A notification from notifyUser may arrive already marked read, and that is kept.
  if (!notification.__isset.isRead) notification.__set_isRead(false);
  Inbox& inbox = inboxes_[userId];
  inbox.entries.push_back(Entry{sequence, notification});
  // The switch holds back only the push; the entry is stored either way, and turning the switch on
  // later does not deliver what was missed.
  if (inbox.pushEnabled) {
    for (const auto& [token, target] : inbox.targets)
      delivered_.push_back({userId, target, payloadOf(userId, notification)});
  }
  return notification.id;
}

}  // namespace tellovant::emulator
