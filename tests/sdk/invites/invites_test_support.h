// Small builders shared by the invite tests: texts, contents and channels as the wire conversion makes
// them, and a guard that restores the process-wide current language of invite texts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/invites/access_helper.h"
#include "sdk/invites/invite_channel.h"
#include "sdk/invites/invite_content_internal.h"
#include "sdk/invites/invite_properties.h"
#include "sdk/invites/localizable_text.h"

namespace tellovant::sdk::invites::testing {

using LanguageMap = LocalizableText::LanguageMap;

inline std::shared_ptr<const LocalizableText> texts(LanguageMap map) {
  return std::make_shared<const LocalizableText>(std::make_shared<const LanguageMap>(std::move(map)));
}

// Sets the current language for its lifetime; none before and after.
class CurrentLanguage {
 public:
  explicit CurrentLanguage(std::optional<std::string> code = std::nullopt) { AccessHelper::setCurrentLanguage(std::move(code)); }
  ~CurrentLanguage() { AccessHelper::setCurrentLanguage(std::nullopt); }
  CurrentLanguage(const CurrentLanguage&) = delete;
  CurrentLanguage& operator=(const CurrentLanguage&) = delete;
};

inline std::shared_ptr<InviteProperties> propertiesWithPackage(std::optional<std::string> packageName) {
  return std::make_shared<InviteProperties>(std::nullopt, std::vector<AvailableField>{}, std::nullopt, std::nullopt,
                                            std::nullopt, std::move(packageName), std::nullopt);
}

struct ChannelFields {
  std::optional<std::string> id = std::string("email");
  LanguageMap name = {{"en", "E-mail"}};
  bool enabled = true;
  int32_t displayOrder = 0;
  std::shared_ptr<const InviteContentInternal> content = InviteContentInternal::createBuilder().build();
  std::shared_ptr<const InviteProperties> properties = propertiesWithPackage(std::nullopt);
};

inline std::shared_ptr<InviteChannel> channel(ChannelFields fields) {
  return AccessHelper::newInviteChannel(std::move(fields.id), texts(std::move(fields.name)), std::string("https://icon"),
                                        fields.enabled, fields.displayOrder, std::move(fields.properties),
                                        std::move(fields.content));
}

}  // namespace tellovant::sdk::invites::testing
