// What the user sends to other users: a text or a server template with its placeholders, an optional
// title, and an optional action with its data. Made by its two factories and changed in place by its
// setters, which return the content; a later setter call overwrites the earlier value and adding a key
// that is there replaces its value. Nothing is validated here. Only the core reads it, through
// NotificationContentAccessHelper. Not synchronised: build it on one thread, then hand it over.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace tellovant::sdk::pushnotifications {

class NotificationContentAccessHelper;

class NotificationContent final {
 public:
  using Texts = std::unordered_map<std::string, std::string>;

  // A content with that text (or template name) set and everything else unset.
  static std::shared_ptr<NotificationContent> notificationWithText(std::optional<std::string> text);
  static std::shared_ptr<NotificationContent> notificationFromTemplate(std::optional<std::string> templateName);

  NotificationContent(const NotificationContent&) = default;
  NotificationContent& operator=(const NotificationContent&) = default;

  // The action type code (Notification::ActionType).
  NotificationContent& withAction(int32_t actionType);
  NotificationContent& addActionData(std::string key, std::string value);
  NotificationContent& addActionData(const Texts& actionData);
  NotificationContent& withTitle(std::optional<std::string> title);
  NotificationContent& withText(std::optional<std::string> text);
  NotificationContent& withTemplateName(std::optional<std::string> templateName);
  NotificationContent& addTemplatePlaceholder(std::string key, std::string value);
  NotificationContent& addTemplatePlaceholders(const Texts& placeholders);

 private:
  friend class NotificationContentAccessHelper;

  NotificationContent() = default;

  std::optional<int32_t> actionType_;
  Texts actionData_;
  std::optional<std::string> text_;
  std::optional<std::string> title_;
  std::optional<std::string> templateName_;
  Texts templatePlaceholders_;
};

// The core's read access to a content. Holds a reference: the content must outlive the helper.
class NotificationContentAccessHelper {
 public:
  explicit NotificationContentAccessHelper(const NotificationContent& content) : content_(content) {}

  // The action type code, absent until set.
  const std::optional<int32_t>& getAction() const { return content_.actionType_; }
  const NotificationContent::Texts& getActionData() const { return content_.actionData_; }
  const std::optional<std::string>& getText() const { return content_.text_; }
  const std::optional<std::string>& getTitle() const { return content_.title_; }
  const std::optional<std::string>& getTemplateName() const { return content_.templateName_; }
  const NotificationContent::Texts& getTemplatePlaceholders() const { return content_.templatePlaceholders_; }

 private:
  const NotificationContent& content_;
};

}  // namespace tellovant::sdk::pushnotifications
