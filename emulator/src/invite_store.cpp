/*
 * Keeps the invite links, channel settings and referrals of all apps in memory and answers the
 * invite calls of a session from them. A link made for one user is stored under a fresh token; a
 * later app open reports URLs, from which the token is read back and looked up, and a match
 * between two different users is recorded as a referral for the referrer's list. The calls that
 * take a session id resolve it through state_ first, and what they then find is limited to that
 * session's app. The maps and lists are shared between threads under mutex_, which is held for the
 * lookups and changes but not during calls to state_.
 */
#include "emulator/src/invite_store.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "emulator/src/api_error.h"
#include "emulator/src/random_token.h"

namespace tellovant::emulator {

namespace {

using TextMap = std::map<std::string, std::string>;

// Empty maps and an absent image leave their fields unset rather than set to empty values, so
// content({}, {}, std::nullopt) gives a content with none of these three fields set.
olvex::THInviteContent content(TextMap subject, TextMap text, std::optional<std::string> imageUrl) {
  olvex::THInviteContent result;
  if (!subject.empty()) result.__set_subject(std::move(subject));
  if (!text.empty()) result.__set_text(std::move(text));
  if (imageUrl) result.__set_imageUrl(std::move(*imageUrl));
  return result;
}

// The id also names the icon, so "sms" gets kLinkBase followed by "icons/sms.png"; that is why it
// is copied where the other arguments are moved.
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

const char* flag(bool value) { return value ? "true" : "false"; }

// Gives -1 for anything but a hex digit, which the decoder tests for before it combines two
// digits.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One query part percent-decoded ("+" is a space); absent for a broken escape.
std::optional<std::string> decodeQueryPart(std::string_view part) {
  std::string decoded;
  decoded.reserve(part.size());
  for (size_t i = 0; i < part.size(); ++i) {
    if (part[i] == '+') {
      decoded += ' ';
    } else if (part[i] != '%') {
      decoded += part[i];
    } else {
      // Both digits must lie within the part: in "a%4" the sign is at 1 and the size is 3, so 1 +
      // 2 >= 3 and the part is refused before part[i + 2] is read.
      if (i + 2 >= part.size()) return std::nullopt;
      const int high = hexValue(part[i + 1]);
      const int low = hexValue(part[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      decoded += static_cast<char>(high * 16 + low);
      // Moves to the second digit, and the loop's own step goes past it. The decoded byte is not
      // looked at again, so "%2B" stays a plus sign and "%2541" becomes "%41".
      i += 2;
    }
  }
  return decoded;
}

// The Url parameter of one source of the request's referrers, when it has one.
std::optional<std::string> urlOf(const olvex::THProcessAppOpenRequest& request, olvex::THAppOpenSource::type source) {
  if (!request.__isset.referrerData) return std::nullopt;
  const auto parameters = request.referrerData.find(source);
  if (parameters == request.referrerData.end()) return std::nullopt;
  const auto url = parameters->second.find(olvex::THAppOpenKey::Url);
  if (url == parameters->second.end()) return std::nullopt;
  return url->second;
}

}  // namespace

// The channels of an app that has set none. The bracketed placeholders are returned as they stand,
// and the last channel is listed although it is disabled.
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

// Channels and default content fall back separately: an app that set just its channels gets those
// together with the built-in content. An empty channel list that was set counts as set and is
// returned empty.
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
  // The isset flags tell whether the locked block found a setting, so the built-in values are
  // built only when needed and outside the lock.
  if (!result.__isset.providers) result.__set_providers(builtInChannels());
  if (!result.__isset.defaultInviteContent) result.__set_defaultInviteContent(builtInDefaultContent());
  return result;
}

// Throws for a missing or empty provider id before anything is stored. The id is kept as the
// link's channel without being looked up among the app's channels.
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
    // The check for a free token and the insertion below share one lock, so no other call can take
    // the same token in between.
    do {
      link.token = randomToken();
    } while (links_.count(link.token) != 0);
    // The token is in both the path and the query, but tokenOf reads it from the query alone. It
    // is added unescaped, so it must consist of characters that percent-decoding leaves as they
    // are.
    link.url = std::string(kLinkBase) + link.token + "?" + kTokenKey + "=" + link.token;
    links_.emplace(link.token, link);
    // Keeps the order of creation for linksOf, which expects every token here to have its entry in
    // links_; the two must change together.
    tokens_.push_back(link.token);
  }
  olvex::THCreateTokenResponse response;
  response.__set_url(link.url);
  response.__set_token(link.token);
  return response;
}

// Returns the first value of the token parameter that decodes and isn't empty. With K for the key,
// "x?a=1&K=&K=t#f" loses "#f", skips "a" and the empty value, and gives "t".
std::optional<std::string> InviteStore::tokenOf(std::string_view link) {
  // The fragment goes first, so a question mark inside it can't be taken for the start of the
  // query. Without a '#', find gives npos and the whole link is kept.
  link = link.substr(0, link.find('#'));
  const auto query = link.find('?');
  if (query == std::string_view::npos) return std::nullopt;
  std::string_view rest = link.substr(query + 1);
  while (!rest.empty()) {
    const auto end = rest.find('&');
    const std::string_view parameter = rest.substr(0, end);
    // The last parameter has no '&' after it, and npos + 1 would wrap to 0 and yield the same text
    // forever; emptying the rest ends the loop.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const auto equals = parameter.find('=');
    const auto name = decodeQueryPart(parameter.substr(0, equals));
    // A parameter without '=' must be passed over here, since equals + 1 would wrap to 0 below and
    // the name would be read as its own value.
    if (!name || *name != kTokenKey || equals == std::string_view::npos) continue;
    const auto value = decodeQueryPart(parameter.substr(equals + 1));
    if (value && !value->empty()) return value;
  }
  return std::nullopt;
}

// OTHER and any value outside the listed ones end at the common return.
std::string InviteStore::platformText(olvex::THDeviceOs::type os) {
  switch (os) {
    case olvex::THDeviceOs::ANDROID:
      return "Android";
    case olvex::THDeviceOs::IOS:
      return "iOS";
    case olvex::THDeviceOs::API:
      return "API";
    case olvex::THDeviceOs::WEB_ANDROID:
      return "Web_Android";
    case olvex::THDeviceOs::WEB_IOS:
      return "Web_iOS";
    case olvex::THDeviceOs::WEB_DESKTOP:
      return "Web_Desktop";
    case olvex::THDeviceOs::DESKTOP_WINDOWS:
      return "Desktop_Windows";
    case olvex::THDeviceOs::DESKTOP_MAC:
      return "Desktop_Mac";
    case olvex::THDeviceOs::DESKTOP_LINUX:
      return "Desktop_Linux";
    case olvex::THDeviceOs::OTHER:
      break;
  }
  return "Other";
}

// The caller must hold mutex_. The deep link is tried before the Facebook referrer, and a source
// with no usable token, an unknown one or one of another app just passes the turn to the next.
// throughDeepLink is written only on a match.
std::optional<InviteLink> InviteStore::matchLocked(const std::string& appId, const olvex::THProcessAppOpenRequest& request,
                                                   bool& throughDeepLink) const {
  for (const auto source : {olvex::THAppOpenSource::DeepLink, olvex::THAppOpenSource::Facebook}) {
    const auto url = urlOf(request, source);
    const auto token = url ? tokenOf(*url) : std::nullopt;
    if (!token) continue;
    const auto link = links_.find(*token);
    if (link == links_.end() || link->second.appId != appId) continue;
    throughDeepLink = source == olvex::THAppOpenSource::DeepLink;
    return link->second;
  }
  return std::nullopt;
}

// An app open without a matching link throws before anything is recorded. Otherwise the match, the
// referral and the flags of the reply are settled under one lock, so two simultaneous opens can't
// both count as the first.
olvex::THTokenInfo InviteStore::processAppOpen(const std::string& sessionId, const olvex::THProcessAppOpenRequest& request) {
  const SessionInfo session = state_.requireSession(sessionId);
  const bool newInstall = request.__isset.isNewInstall && request.isNewInstall;
  const auto platform = session.properties && session.properties->__isset.deviceOs ? session.properties->deviceOs
                                                                                   : olvex::THDeviceOs::OTHER;
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(state_.currentTime().time_since_epoch());
  bool throughDeepLink = false;
  bool firstMatch = false;
  bool firstMatchLink = false;
  bool reinstall = false;
  InviteLink link;
  {
    std::lock_guard lock(mutex_);
    auto matched = matchLocked(session.appId, request, throughDeepLink);
    if (!matched) throw apiError(olvex::THErrorCode::BCErrProcessAppOpenNoMatch, "No invite link matches the app open");
    link = std::move(*matched);
    // insert and emplace report whether the entry is new. If user A opens link T, both flags are
    // true; if A then opens link U, only firstMatchLink is; if B then opens T, only firstMatch is.
    firstMatch = matchedUsers_.emplace(session.appId, session.userId).second;
    firstMatchLink = matchedTokens_.insert(link.token).second;
    // A new install by a user who had already matched in this app counts as a reinstall.
    reinstall = newInstall && !firstMatch;
    // One referral is kept for each app, referrer and user, so a repeated open leaves the first
    // one's channel, date and platform in place.
    const bool known = std::any_of(referrals_.begin(), referrals_.end(), [&](const Referral& referral) {
      return referral.appId == session.appId && referral.referrerUserId == link.userId && referral.userId == session.userId;
    });
    // Opening one's own link still matches and uses up the first-match flags, but makes no
    // referral.
    if (link.userId != session.userId && !known) {
      referrals_.push_back({session.appId, link.userId, session.userId, link.channelId, now.count(), platform, reinstall});
    }
  }
  std::map<std::string, std::string> params(link.linkParams.begin(), link.linkParams.end());
  // Written after the link's own parameters, so these keys win over parameters of the same name;
  // originalData below still carries the parameters as they were given.
  params["$token"] = link.token;
  params["$referrer_user_guid"] = link.userId;
  params["$channel"] = link.channelId;
  params["$first_match"] = flag(firstMatch);
  params["$first_match_link"] = flag(firstMatchLink);
  params["$guaranteed_match"] = flag(throughDeepLink);
  params["$reinstall"] = flag(reinstall);
  olvex::THTokenInfo info;
  info.__set_token(link.token);
  info.__set_referrerUserId(link.userId);
  info.__set_provider(link.channelId);
  info.__set_firstMatch(firstMatch);
  info.__set_guaranteedMatch(throughDeepLink);
  info.__set_linkParams(std::move(params));
  info.__set_originalData(link.linkParams);
  return info;
}

// Copies the session user's referrals under the lock and looks the users up after releasing it.
std::vector<olvex::THPublicUser> InviteStore::getReferredUsers(const std::string& sessionId) {
  const SessionInfo session = state_.requireSession(sessionId);
  std::vector<Referral> referrals;
  {
    std::lock_guard lock(mutex_);
    for (const auto& referral : referrals_) {
      if (referral.appId == session.appId && referral.referrerUserId == session.userId) referrals.push_back(referral);
    }
  }
  std::vector<olvex::THPublicUser> users;
  users.reserve(referrals.size());
  for (const auto& referral : referrals) {
    auto user = state_.findAppUser(referral.appId, referral.userId);
    // A referral whose user can't be found is left out, so the result can be shorter than the list
    // of referrals.
    if (!user) continue;
    // The date goes out as milliseconds since the clock's epoch in decimal text, 1500 becoming
    // "1500".
    user->__set_installDate(std::to_string(referral.installDateMillis));
    user->__set_installProvider(referral.channelId);
    user->__set_installPlatform(referral.platform);
    user->__set_installPlatformStr(platformText(referral.platform));
    user->__set_reinstall(referral.reinstall);
    user->__set_installSuspicious(false);
    users.push_back(std::move(*user));
  }
  return users;
}

// Replaces the app's whole list, creating its entry if needed and leaving its default content
// alone.
void InviteStore::setInviteChannels(const std::string& appId, std::vector<olvex::THInviteProvider> channels) {
  std::lock_guard lock(mutex_);
  apps_[appId].channels = std::move(channels);
}

void InviteStore::setDefaultInviteContent(const std::string& appId, olvex::THInviteContent content) {
  std::lock_guard lock(mutex_);
  apps_[appId].defaultContent = std::move(content);
}

// Returns a copy, which stays valid once the lock is released.
std::optional<InviteLink> InviteStore::findLink(const std::string& token) const {
  std::lock_guard lock(mutex_);
  const auto found = links_.find(token);
  if (found == links_.end()) return std::nullopt;
  return found->second;
}

// Walks tokens_ rather than links_ so that the links come out in the order they were created.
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
