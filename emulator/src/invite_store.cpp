#include "emulator/src/invite_store.h"

#include <utility>

#include "emulator/src/random_token.h"

namespace tellovant::emulator {

namespace {

using TextMap = std::map<std::string, std::string>;

olvex::THInviteContent content(TextMap subject, TextMap text, std::optional<std::string> imageUrl) {
  olvex::THInviteContent result;
  if (!subject.empty()) result.__set_subject(std::move(subject));
  if (!text.empty()) result.__set_text(std::move(text));
  if (imageUrl) result.__set_imageUrl(std::move(*imageUrl));
  return result;
}

olvex::THInviteProvider channel(std::string id, TextMap name, int32_t displayOrder, std::string packageName,
                                std::optional<std::string> urlScheme, olvex::THInviteContent ownContent,
                                bool enabled = true) {
  olvex::THInviteProperties properties;
  properties.__set_packageName(std::move(packageName));
  properties.__set_contentType("text/plain");
  properties.__set_availableFields({olvex::THAvailableField::ExtraSubject, olvex::THAvailableField::ExtraText,
                                    olvex::THAvailableField::ExtraStream});
  if (urlScheme) properties.__set_urlScheme(std::move(*urlScheme));
  olvex::THInviteProvider provider;
  provider.__set_providerId(id);
  provider.__set_name(std::move(name));
  provider.__set_os(olvex::THDeviceOs::IOS);
  provider.__set_displayOrder(displayOrder);
  provider.__set_iconUrl(std::string(InviteStore::kLinkBase) + "icons/" + id + ".png");
  provider.__set_enabled(enabled);
  provider.__set_properties(std::move(properties));
  provider.__set_inviteContent(std::move(ownContent));
  return provider;
}

olvex::THErrors missingField(const std::string& name) {
  olvex::THError error;
  error.__set_errorCode(olvex::THErrorCode::MissingFields);
  error.__set_errorMsg("Missing required field: " + name);
  olvex::THErrors errors;
  errors.__set_errors({error});
  return errors;
}

}  // namespace

std::vector<olvex::THInviteProvider> InviteStore::builtInChannels() {
  return {
      channel("email", {{"en", "E-mail"}, {"de", "E-Mail"}}, 1, "com.example.mail", std::nullopt,
              content({{"en", "[USER_NAME] invites you"}}, {}, std::nullopt)),
      channel("sms", {{"en", "Message"}, {"de", "Nachricht"}}, 2, "com.example.messages", "sms:&body=[APP_INVITE_TEXT]",
              content({}, {{"en", "Join me: [APP_INVITE_URL]"}}, "-")),
      channel("facebook", {{"en", "Facebook"}}, 3, "com.example.social", std::nullopt, content({}, {}, std::nullopt)),
      channel("whatsapp", {{"en", "WhatsApp"}}, 4, "com.example.chat", "chat://send?text=[APP_INVITE_TEXT]",
              content({}, {}, std::nullopt)),
      channel("nativeshare", {{"en", "More"}, {"de", "Mehr"}}, 5, "com.example.share", std::nullopt,
              content({}, {}, std::nullopt)),
      channel("twitter", {{"en", "Twitter"}}, 6, "com.example.short", std::nullopt, content({}, {}, std::nullopt),
              false),
  };
}

olvex::THInviteContent InviteStore::builtInDefaultContent() {
  return content({{"en", "Play with [USER_NAME]"}, {"de", "Spiel mit [USER_NAME]"}},
                 {{"en", "[USER_NAME] invites you to the app: [APP_INVITE_URL]"},
                  {"de", "[USER_NAME] lädt dich in die App ein: [APP_INVITE_URL]"}},
                 std::string(kLinkBase) + "images/invite.jpg");
}

olvex::THInviteProviders InviteStore::getInviteProviders(const std::string& sessionId) {
  const SessionInfo session = state_.requireSession(sessionId);
  olvex::THInviteProviders result;
  {
    std::lock_guard lock(mutex_);
    const auto found = apps_.find(session.appId);
    if (found != apps_.end() && found->second.channels) result.__set_providers(*found->second.channels);
    if (found != apps_.end() && found->second.defaultContent) {
      result.__set_defaultInviteContent(*found->second.defaultContent);
    }
  }
  if (!result.__isset.providers) result.__set_providers(builtInChannels());
  if (!result.__isset.defaultInviteContent) result.__set_defaultInviteContent(builtInDefaultContent());
  return result;
}

olvex::THCreateTokenResponse InviteStore::createInviteUrl(const std::string& sessionId,
                                                          const olvex::THCreateTokenRequest& request) {
  const SessionInfo session = state_.requireSession(sessionId);
  if (!request.__isset.providerId || request.providerId.empty()) throw missingField("providerId");
  InviteLink link;
  link.appId = session.appId;
  link.userId = session.userId;
  link.channelId = request.providerId;
  if (request.__isset.linkParams) link.linkParams = request.linkParams;
  {
    std::lock_guard lock(mutex_);
    do {
      link.token = randomToken();
    } while (links_.count(link.token) != 0);
    link.url = std::string(kLinkBase) + link.token + "?" + kTokenKey + "=" + link.token;
    links_.emplace(link.token, link);
    tokens_.push_back(link.token);
  }
  olvex::THCreateTokenResponse response;
  response.__set_url(link.url);
  response.__set_token(link.token);
  return response;
}

void InviteStore::setInviteChannels(const std::string& appId, std::vector<olvex::THInviteProvider> channels) {
  std::lock_guard lock(mutex_);
  apps_[appId].channels = std::move(channels);
}

void InviteStore::setDefaultInviteContent(const std::string& appId, olvex::THInviteContent content) {
  std::lock_guard lock(mutex_);
  apps_[appId].defaultContent = std::move(content);
}

std::optional<InviteLink> InviteStore::findLink(const std::string& token) const {
  std::lock_guard lock(mutex_);
  const auto found = links_.find(token);
  if (found == links_.end()) return std::nullopt;
  return found->second;
}

std::vector<InviteLink> InviteStore::linksOf(const std::string& appId, const std::string& userId) const {
  std::lock_guard lock(mutex_);
  std::vector<InviteLink> links;
  for (const auto& token : tokens_) {
    const auto& link = links_.at(token);
    if (link.appId == appId && link.userId == userId) links.push_back(link);
  }
  return links;
}

}  // namespace tellovant::emulator
