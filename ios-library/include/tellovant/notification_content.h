// What the user sends to other users (TellovantUser::sendNotification): a text, or a server template
// with its placeholders, an optional title, and an optional action with its data. Setters change the
// content in place; a later value replaces an earlier one. Not synchronised.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <tellovant/types.h>

namespace tellovant {

class TellovantNotificationContent final {
 public:
  // The library's content behind this one; defined inside the library.
  struct Shared;

  // A content with that text, or made from that server template.
  static std::shared_ptr<TellovantNotificationContent> withText(std::optional<std::string> text);
  static std::shared_ptr<TellovantNotificationContent> withTemplateName(std::optional<std::string> templateName);

  explicit TellovantNotificationContent(std::shared_ptr<const Shared> shared);
  ~TellovantNotificationContent();
  TellovantNotificationContent(const TellovantNotificationContent&) = delete;
  TellovantNotificationContent& operator=(const TellovantNotificationContent&) = delete;

  void setText(std::optional<std::string> text);
  void setTitle(std::optional<std::string> title);
  void setTemplateName(std::optional<std::string> templateName);
  // The action type code (TellovantNotification::Action...).
  void setActionType(int64_t actionType);
  void addActionDataValue(std::string value, std::string key);
  void addActionData(const TellovantDictionary& actionData);
  void addTemplatePlaceholderValue(std::string value, std::string key);
  void addTemplatePlaceholders(const TellovantDictionary& placeholders);

  const Shared& shared() const { return *shared_; }

 private:
  const std::shared_ptr<const Shared> shared_;
};

}  // namespace tellovant
