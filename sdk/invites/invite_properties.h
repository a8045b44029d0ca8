// How a channel's app is launched and which content it accepts, as the server configures the channel.
// The package name fills "[APP_PACKAGE_NAME]" in invite texts; plugins fill their URL template
// (urlScheme). The other texts are passed through for the plugins. Immutable; safe to share.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/invites/available_field.h"

namespace tellovant::sdk::invites {

class InviteProperties {
 public:
  using Text = std::optional<std::string>;

  InviteProperties(Text action, std::vector<AvailableField> availableFields, Text contentType, Text className,
                   Text data, Text packageName, Text urlScheme)
      : action_(std::move(action)), availableFields_(std::move(availableFields)), contentType_(std::move(contentType)),
        className_(std::move(className)), data_(std::move(data)), packageName_(std::move(packageName)),
        urlScheme_(std::move(urlScheme)) {}

  const Text& getAction() const { return action_; }
  // In the server's order.
  const std::vector<AvailableField>& getAvailableFields() const { return availableFields_; }
  const Text& getContentType() const { return contentType_; }
  const Text& getClassName() const { return className_; }
  const Text& getData() const { return data_; }
  const Text& getPackageName() const { return packageName_; }
  const Text& getUrlScheme() const { return urlScheme_; }

 private:
  const Text action_;
  const std::vector<AvailableField> availableFields_;
  const Text contentType_;
  const Text className_;
  const Text data_;
  const Text packageName_;
  const Text urlScheme_;
};

}  // namespace tellovant::sdk::invites
