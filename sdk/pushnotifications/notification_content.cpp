/*
 * Assembles a content in place: a factory allocates it with one field filled, and the setters then
 * overwrite or merge into single fields. They return a reference to the same object, so calls can
 * be chained, and every holder of the shared pointer sees the changes. Text and template name are
 * independent: setting one does not clear the other.
 */
#include "sdk/pushnotifications/notification_content.h"

#include <utility>

namespace tellovant::sdk::pushnotifications {

std::shared_ptr<NotificationContent> NotificationContent::notificationWithText(std::optional<std::string> text) {
  // The default constructor is private, so std::make_shared could not reach it.
  std::shared_ptr<NotificationContent> content(new NotificationContent());
  content->text_ = std::move(text);
  return content;
}

std::shared_ptr<NotificationContent> NotificationContent::notificationFromTemplate(
    std::optional<std::string> templateName) {
  std::shared_ptr<NotificationContent> content(new NotificationContent());
  content->templateName_ = std::move(templateName);
  return content;
}

// Once called, the action counts as set, even for code 0; no setter makes it absent again.
NotificationContent& NotificationContent::withAction(int32_t actionType) {
  actionType_ = actionType;
  return *this;
}

NotificationContent& NotificationContent::addActionData(std::string key, std::string value) {
  actionData_.insert_or_assign(std::move(key), std::move(value));
  return *this;
}

// Merges rather than replaces: {a=1} with {a=2, b=3} added becomes {a=2, b=3}, and keys missing
// from the argument stay.
NotificationContent& NotificationContent::addActionData(const Texts& actionData) {
  for (const auto& [key, value] : actionData) actionData_.insert_or_assign(key, value);
  return *this;
}

NotificationContent& NotificationContent::withTitle(std::optional<std::string> title) {
  title_ = std::move(title);
  return *this;
}

NotificationContent& NotificationContent::withText(std::optional<std::string> text) {
  text_ = std::move(text);
  return *this;
}

NotificationContent& NotificationContent::withTemplateName(std::optional<std::string> templateName) {
  templateName_ = std::move(templateName);
  return *this;
}

NotificationContent& NotificationContent::addTemplatePlaceholder(std::string key, std::string value) {
  templatePlaceholders_.insert_or_assign(std::move(key), std::move(value));
  return *this;
}

NotificationContent& NotificationContent::addTemplatePlaceholders(const Texts& placeholders) {
  for (const auto& [key, value] : placeholders) templatePlaceholders_.insert_or_assign(key, value);
  return *this;
}

}  // namespace tellovant::sdk::pushnotifications
