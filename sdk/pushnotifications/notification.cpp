/*
 * Builds an immutable notification from parts that may be absent and renders it as text. The
 * constructor passes its optional parts through one check that unwraps or raises, so no
 * half-filled object can exist. It also derives the deprecated action from the action type code
 * once, and both are stored side by side.
 */
#include "sdk/pushnotifications/notification.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::pushnotifications {

namespace {

using internal::core::exception::IllegalArgumentException;

// Takes the optional by value, so callers move into it and the content is moved out again without
// a copy. An empty string or map passes; only an absent value raises.
template <class T>
T required(std::optional<T> value, const char* message) {
  if (!value) throw IllegalArgumentException(std::string(message));
  return std::move(*value);
}

}  // namespace

// The mapping is spelled out because codes and ordinals differ: code 1 gives OPEN_PROFILE, whose
// ordinal is 2, and code 2 gives OPEN_ACTIVITY, whose ordinal is 1. A cast would swap them.
// Unknown codes such as 9 or -1 become CUSTOM.
Notification::Type Notification::Type::fromActionType(int32_t actionType) {
  switch (actionType) {
    case ActionType::OPEN_PROFILE:
      return OPEN_PROFILE;
    case ActionType::OPEN_ACTIVITY:
      return OPEN_ACTIVITY;
    case ActionType::OPEN_INVITES:
      return OPEN_INVITES;
    case ActionType::OPEN_URL:
      return OPEN_URL;
    default:
      return CUSTOM;
  }
}

// Members initialise in the order the class declares them, and that order decides which missing
// part is reported first. Reordering the fields would change it.
Notification::Notification(std::optional<std::string> id, bool wasRead, int32_t type, int64_t createdAt,
                           std::optional<std::string> title, std::optional<std::string> text, int32_t actionType,
                           std::optional<ActionData> actionData)
    : id_(required(std::move(id), "ID can not be null, use empty map")),
      wasRead_(wasRead),
      type_(type),
      createdAt_(createdAt),
      title_(required(std::move(title), "Title can not be null, use empty string")),
      text_(required(std::move(text), "Text can not be null, use empty string")),
      actionType_(actionType),
      actionData_(required(std::move(actionData), "ActionData can not be null, use empty map")),
      action_(Type::fromActionType(actionType)) {}

std::string Notification::toString() const {
  // The map has no fixed order, so pointers to its entries are sorted by key; this keeps equal
  // data printing equally without copying the strings.
  std::vector<const ActionData::value_type*> entries;
  entries.reserve(actionData_.size());
  for (const auto& entry : actionData_) entries.push_back(&entry);
  std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
  std::string data = "{";
  for (const auto* entry : entries) {
    // Anything beyond the opening brace means an entry came before, as each adds at least "=". Two
    // entries give {a=1, b=2}, none gives {}.
    if (data.size() > 1) data += ", ";
    data += entry->first + "=" + entry->second;
  }
  data += "}";
  return "Notification{_id='" + id_ + "', _wasRead=" + (wasRead_ ? "true" : "false") +
         ", _type=" + std::to_string(type_) + ", _createdAt=" + std::to_string(createdAt_) + ", _title='" + title_ +
         "', _text='" + text_ + "', _actionType=" + std::to_string(actionType_) + ", _actionData=" + data +
         ", _action=" + action_.toString() + "}";
}

}  // namespace tellovant::sdk::pushnotifications
