// Notifications as the host app receives them: an entry of the user's inbox, or a push the user received
// or opened (the handler set with Tellovant::setNotificationHandler), and the result of sending
// notifications. Snapshots; plain values.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <tellovant/types.h>

namespace tellovant {

class TellovantNotification {
 public:
  // The action type codes (action()).
  static constexpr int64_t ActionCustom = 0;
  static constexpr int64_t ActionOpenProfile = 1;
  static constexpr int64_t ActionOpenActivity = 2;
  static constexpr int64_t ActionOpenInvites = 3;
  static constexpr int64_t ActionOpenUrl = 4;

  TellovantNotification(std::string notificationId, int64_t type, int64_t action, int64_t createdAt,
                        TellovantDictionary actionData, bool wasRead, std::string title, std::string text)
      : notificationId_(std::move(notificationId)),
        type_(type),
        action_(action),
        createdAt_(createdAt),
        actionData_(std::move(actionData)),
        wasRead_(wasRead),
        title_(std::move(title)),
        text_(std::move(text)) {}

  const std::string& notificationId() const { return notificationId_; }
  void setNotificationId(std::string notificationId) { notificationId_ = std::move(notificationId); }
  // The notification type code.
  int64_t type() const { return type_; }
  void setType(int64_t type) { type_ = type; }
  // The action type code (Action... above).
  int64_t action() const { return action_; }
  void setAction(int64_t action) { action_ = action; }
  // Seconds since 1970 for inbox entries.
  int64_t createdAt() const { return createdAt_; }
  void setCreatedAt(int64_t createdAt) { createdAt_ = createdAt; }
  // The action's data, keyed by the TellovantNotificationKey_... constants.
  const TellovantDictionary& actionData() const { return actionData_; }
  void setActionData(TellovantDictionary actionData) { actionData_ = std::move(actionData); }
  bool wasRead() const { return wasRead_; }
  void setWasRead(bool wasRead) { wasRead_ = wasRead; }
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }

 private:
  std::string notificationId_;
  int64_t type_;
  int64_t action_;
  int64_t createdAt_;
  TellovantDictionary actionData_;
  bool wasRead_;
  std::string title_;
  std::string text_;
};

// How many notifications a send delivered.
class TellovantNotificationsSummary {
 public:
  explicit TellovantNotificationsSummary(int32_t successfullySentCount)
      : successfullySentCount_(successfullySentCount) {}
  int32_t successfullySentCount() const { return successfullySentCount_; }
  void setSuccessfullySentCount(int32_t count) { successfullySentCount_ = count; }

 private:
  int32_t successfullySentCount_;
};

// The host's handler of received and opened pushes: answers true when it consumed the notification, so
// the library offers it to no further handler.
using TellovantNotificationHandler =
    std::function<bool(const std::shared_ptr<TellovantNotification>& notification, bool wasClicked)>;

}  // namespace tellovant
