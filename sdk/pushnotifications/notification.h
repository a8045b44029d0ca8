// A notification of the user's inbox or of a received push: id, read flag, type, creation time, title,
// text, and the action the app may take when it is opened (an action type code with its data).
// Immutable once built; safe to share between threads.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "sdk/internal/core/util/named_enum.h"

namespace tellovant::sdk::pushnotifications {

// The data of a notification's action, keyed by the Notification::Key constants.
using ActionData = std::unordered_map<std::string, std::string>;

class Notification {
 public:
  // Deprecated: the action derived from the action type code; getActionType replaces it. Mind that the
  // ordinal order differs from the code order for OPEN_ACTIVITY and OPEN_PROFILE.
  class Type : public internal::core::util::NamedEnum<Type> {
   public:
    enum Value : int32_t { CUSTOM, OPEN_ACTIVITY, OPEN_PROFILE, OPEN_INVITES, OPEN_URL };
    static constexpr std::array<std::string_view, 5> NAMES{"CUSTOM", "OPEN_ACTIVITY", "OPEN_PROFILE", "OPEN_INVITES",
                                                           "OPEN_URL"};

    constexpr Type(Value value) : NamedEnum(value) {}
    constexpr operator Value() const { return static_cast<Value>(ordinal()); }

    // The action of an action type code; every code without an action of its own is CUSTOM.
    static Type fromActionType(int32_t actionType);
  };

  // The action type codes.
  struct ActionType {
    ActionType() = delete;
    static constexpr int32_t CUSTOM = 0;
    static constexpr int32_t OPEN_PROFILE = 1;
    static constexpr int32_t OPEN_ACTIVITY = 2;
    static constexpr int32_t OPEN_INVITES = 3;
    static constexpr int32_t OPEN_URL = 4;
  };

  // The notification type codes (3 and 4 are not used).
  struct NotificationType {
    NotificationType() = delete;
    static constexpr int32_t COMMENT = 0;
    static constexpr int32_t LIKE_ACTIVITY = 1;
    static constexpr int32_t LIKE_COMMENT = 2;
    static constexpr int32_t COMMENTED_IN_SAME_THREAD = 5;
    static constexpr int32_t NEW_FRIENDSHIP = 6;
    static constexpr int32_t INVITE_ACCEPTED = 7;
    static constexpr int32_t MENTION_IN_COMMENT = 8;
    static constexpr int32_t MENTION_IN_ACTIVITY = 9;
    static constexpr int32_t REPLY_TO_COMMENT = 10;
    static constexpr int32_t TARGETING = 11;
    static constexpr int32_t DIRECT = 12;
  };

  // The keys of the action data of the matching actions.
  struct Key {
    Key() = delete;
    struct OpenActivity {
      static constexpr std::string_view ACTIVITY_ID = "$activity_id";
      static constexpr std::string_view COMMENT_ID = "$comment_id";
      static constexpr std::string_view FEED_NAME = "$feed_name";
    };
    struct OpenProfile {
      static constexpr std::string_view USER_ID = "$user_id";
    };
    struct OpenUrl {
      static constexpr std::string_view URL = "$url";
    };
  };

  // Checks, in this order, that id, title, text and action data are given, else raises
  // IllegalArgumentException "ID can not be null, use empty map", "Title can not be null, use empty
  // string", "Text can not be null, use empty string" or "ActionData can not be null, use empty map".
  Notification(std::optional<std::string> id, bool wasRead, int32_t type, int64_t createdAt,
               std::optional<std::string> title, std::optional<std::string> text, int32_t actionType,
               std::optional<ActionData> actionData);

  const std::string& getId() const { return id_; }
  bool wasRead() const { return wasRead_; }
  int32_t getType() const { return type_; }
  // As the server or the push gives it: seconds since 1970 for listed notifications.
  int64_t getCreatedAt() const { return createdAt_; }
  const std::string& getTitle() const { return title_; }
  const std::string& getText() const { return text_; }
  int32_t getActionType() const { return actionType_; }
  const ActionData& getActionData() const { return actionData_; }
  // Deprecated: getActionType replaces it.
  Type getAction() const { return action_; }

  // "Notification{_id='…', _wasRead=…, _type=…, _createdAt=…, _title='…', _text='…', _actionType=…,
  // _actionData={key=value, …}, _action=NAME}", the action data in key order.
  std::string toString() const;

 private:
  std::string id_;
  bool wasRead_;
  int32_t type_;
  int64_t createdAt_;
  std::string title_;
  std::string text_;
  int32_t actionType_;
  ActionData actionData_;
  Type action_;
};

}  // namespace tellovant::sdk::pushnotifications
