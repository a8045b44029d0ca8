/*
 * Maps decoded invite records to model objects and, for the app-open request, model objects to
 * wire records. Converting the provider list drives most of the work: it converts the default
 * content, then each provider, which in turn converts its properties and its content, so a throw
 * at any depth abandons the whole list. Small helpers settle what counts as blank, absent or true,
 * and the conversions share them so that the same text is judged alike everywhere. The enum
 * conversions refuse values they do not know, whereas an unreadable install date is logged and
 * replaced.
 */
#include "sdk/invites/thrifty_invites_converter.h"

#include <charconv>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/internal/core/thrifty/thrifty_converter_base.h"
#include "sdk/internal/core/util/float_text.h"
#include "sdk/internal/core/util/text_utils.h"
#include "sdk/internal/generated/thrifty/wire_enum.h"
#include "sdk/invites/access_helper.h"
#include "sdk/usermanagement/thrifty_user_management_converter.h"

namespace tellovant::sdk::invites {

namespace {

namespace thrifty = internal::generated::thrifty;
using internal::core::exception::IllegalArgumentException;
using internal::core::exception::NullPointerException;
using internal::core::thrifty::ThriftyConverterBase;
using internal::core::util::TextUtils;
using TextMap = std::unordered_map<std::string, std::string>;

// Whether the map is present and holds at least one value that is not blank.
bool notNullOrEmpty(const std::optional<TextMap>& map) {
  if (!map) return false;
  // One value with text is enough: {"en": "", "de": "Hallo"} passes, while {"en": " "} and an
  // empty map do not.
  for (const auto& [key, value] : *map) {
    if (!TextUtils::isEmptyTrimmed(value)) return true;
  }
  return false;
}

// Gives null instead of a text object when there is nothing to show. Otherwise the whole map is
// copied, blank entries included: {"en": "Join", "de": " "} keeps both languages. The copy does
// not depend on the wire record staying alive.
std::shared_ptr<const LocalizableText> textOf(const std::optional<TextMap>& map) {
  if (!notNullOrEmpty(map)) return nullptr;
  return std::make_shared<const LocalizableText>(std::make_shared<const TextMap>(*map));
}

// Trimming serves the test only. A value of two spaces becomes absent, but " a.png" is returned
// with its leading space.
std::optional<std::string> urlOf(const std::optional<std::string>& url) {
  return TextUtils::isEmptyTrimmed(url) ? std::nullopt : url;
}

// The switch has no default, so a compiler that checks enum switches can point out a newly added
// source that still lacks a case.
thrifty::THAppOpenSource convertReferrerSource(ReferrerSource source) {
  switch (source) {
    case ReferrerSource::DEEP_LINK:
      return thrifty::THAppOpenSource::DeepLink;
    case ReferrerSource::GOOGLE_PLAY:
      return thrifty::THAppOpenSource::Google;
    case ReferrerSource::FACEBOOK:
      return thrifty::THAppOpenSource::Facebook;
  }
  // Reached only by a value outside the enumerators above, such as one cast from a number. Without
  // the throw, control would run off the end of a function that must return a value, which is
  // undefined.
  throw IllegalArgumentException(std::nullopt);
}

std::unordered_map<thrifty::THAppOpenKey, std::string> convertInnerMap(const TextMap& parameters) {
  std::unordered_map<thrifty::THAppOpenKey, std::string> converted;
  for (const auto& [key, value] : parameters) {
    // An unknown name throws here, and the entries converted so far are discarded with the local
    // map, so callers get either all parameters or none.
    converted.emplace(thrifty::WireEnum<thrifty::THAppOpenKey>::valueOf(key), value);
  }
  return converted;
}

// Returns a copy, so the result may outlive the map. A key stored with an empty value gives a
// present, empty string, which differs from a missing key.
std::optional<std::string> valueOf(const TextMap& map, std::string_view key) {
  const auto found = map.find(std::string(key));
  if (found == map.end()) return std::nullopt;
  return found->second;
}

// A missing key and any other text count as false: "TRUE" gives true, "1" and "yes" give false.
bool flagOf(const TextMap& map, std::string_view key) {
  const auto value = valueOf(map, key);
  return value && TextUtils::equalsIgnoreAsciiCase(*value, "true");
}

// A decimal 64-bit number with an optional sign, or absent.
std::optional<int64_t> parseLong(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string_view digits = *text;
  // std::from_chars accepts a leading minus but no plus, so the plus is removed first: "+42" is
  // read as 42. The plus of "+-5" stays, which makes the parse fail instead of giving -5. A lone
  // "+" stays too and fails as well.
  if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The parse must use up the whole text: "12ab" stops after 12 and is refused.
  // "9223372036854775808", one above the 64-bit maximum, is refused through the error code.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

internal::core::log::Log& logger() {
  return internal::core::log::TvLog::of<ThriftyInvitesConverter>();
}

}  // namespace

std::shared_ptr<InviteChannelsDescriptor> ThriftyInvitesConverter::convert(const thrifty::THInviteProviders& providers) {
  auto defaultContent = convert(providers.defaultInviteContent);
  if (!providers.providers) {
    throw IllegalArgumentException(std::string("Unexpected response from the API. Providers list is empty"));
  }
  InviteChannelsDescriptor::Channels channels;
  channels.reserve(providers.providers->size());
  // Keeps the server's order. One provider that cannot be converted ends the loop with its
  // exception, and the channels already built are dropped.
  for (const auto& provider : *providers.providers) channels.push_back(convert(provider));
  return std::make_shared<InviteChannelsDescriptor>(std::move(defaultContent), std::move(channels));
}

std::shared_ptr<InviteLinkDescriptor> ThriftyInvitesConverter::convert(const thrifty::THCreateTokenResponse& response) {
  return std::make_shared<InviteLinkDescriptor>(response.url, response.token);
}

std::shared_ptr<InviteContentInternal> ThriftyInvitesConverter::convert(
    const std::optional<thrifty::THInviteContent>& content) {
  if (!content) throw IllegalArgumentException(std::string("Can not convert null THInviteContent."));
  auto builder = InviteContentInternal::createBuilder();
  builder.withText(textOf(content->text));
  builder.withSubject(textOf(content->subject));
  builder.withImageUrl(urlOf(content->imageUrl));
  builder.withGifUrl(urlOf(content->gifUrl));
  builder.withVideoUrl(urlOf(content->videoUrl));
  return builder.build();
}

std::shared_ptr<InviteChannel> ThriftyInvitesConverter::convert(const thrifty::THInviteProvider& provider) {
  // The name is treated differently from the content texts: it does not go through textOf, so the
  // channel gets a text object even when the record has no name, and a map holding only blank
  // values is kept.
  auto name = std::make_shared<const LocalizableText>(
      provider.name ? std::make_shared<const TextMap>(*provider.name) : nullptr);
  // Properties and content are converted in separate statements because the evaluation order of
  // function arguments is not fixed. Inside the call below, a provider lacking both could raise
  // either error.
  auto properties = convert(provider.properties);
  auto content = convert(provider.inviteContent);
  return AccessHelper::newInviteChannel(provider.providerId, std::move(name), provider.iconUrl,
                                        ThriftyConverterBase::safeUnbox(provider.enabled),
                                        ThriftyConverterBase::safeUnbox(provider.displayOrder), std::move(properties),
                                        std::move(content));
}

std::shared_ptr<InviteProperties> ThriftyInvitesConverter::convert(
    const std::optional<thrifty::THInviteProperties>& properties) {
  if (!properties) throw IllegalArgumentException(std::string("Can not convert null THInviteProperties."));
  std::vector<AvailableField> fields;
  if (properties->availableFields) {
    fields.reserve(properties->availableFields->size());
    // A single field without a counterpart throws out of this loop, and with it fails the provider
    // and the channel list it belongs to.
    for (const auto field : *properties->availableFields) fields.push_back(convert(field));
  }
  return std::make_shared<InviteProperties>(properties->action, std::move(fields), properties->contentType,
                                            properties->className, properties->data, properties->packageName,
                                            properties->urlScheme);
}

AvailableField ThriftyInvitesConverter::convert(thrifty::THAvailableField field) {
  switch (field) {
    case thrifty::THAvailableField::ExtraSubject:
      return AvailableField::EXTRA_SUBJECT;
    case thrifty::THAvailableField::ExtraText:
      return AvailableField::EXTRA_TEXT;
    case thrifty::THAvailableField::ExtraStream:
      return AvailableField::EXTRA_STREAM;
    case thrifty::THAvailableField::ExtraGif:
      return AvailableField::EXTRA_GIF;
    case thrifty::THAvailableField::ExtraVideo:
      return AvailableField::EXTRA_VIDEO;
  }
  // No case matched, so the number has no counterpart in the model. A new wire field needs a case
  // above before the server may send it.
  throw IllegalArgumentException(std::nullopt);
}

thrifty::THFingerprint ThriftyInvitesConverter::convert(const std::shared_ptr<internal::core::Fingerprint>& fingerprint) {
  if (!fingerprint) throw NullPointerException(std::string("fingerprint can not be null"));
  thrifty::THFingerprint record;
  record.osName = fingerprint->getOperatingSystemName();
  record.osVersion = fingerprint->getOperatingSystemVersion();
  // The wire record carries the screen sizes as decimal text, so a height of 1920 is sent as
  // "1920".
  record.screenHeight = std::to_string(fingerprint->getScreenHeight());
  record.screenWidth = std::to_string(fingerprint->getScreenWidth());
  // std::to_string would write a density of 2 as "2.000000"; FloatText gives the short form "2.0"
  // that the request uses.
  record.devicePixelRatio = internal::core::util::FloatText::of(fingerprint->getDensity());
  record.deviceModel = fingerprint->getDeviceModel();
  record.deviceBrand = fingerprint->getDeviceBrand();
  return record;
}

ThriftyInvitesConverter::WireReferrerData ThriftyInvitesConverter::convert(const ReferrerData& referrerData) {
  WireReferrerData converted;
  for (const auto& [source, parameters] : referrerData) {
    // Both conversions run before the entry is added, and either may throw. The partly filled
    // result is then lost, so no request is built from some of the referrers.
    converted.emplace(convertReferrerSource(source), convertInnerMap(parameters));
  }
  return converted;
}

std::shared_ptr<ReferralData> ThriftyInvitesConverter::convert(const std::optional<thrifty::THTokenInfo>& tokenInfo) {
  if (!tokenInfo || !tokenInfo->linkParams) return nullptr;
  const TextMap& params = *tokenInfo->linkParams;
  auto token = valueOf(params, "$token");
  // Only a missing key ends the conversion here; a "$token" with an empty value still yields
  // referral data.
  if (!token) return nullptr;
  // With {"$token": "t1", "$first_match": "True"} the token is "t1", the first flag is true, the
  // other three are false, and referrer and channel are absent. The complete map is passed along
  // as well, so the keys starting with "$" also appear among the link parameters.
  return AccessHelper::newReferralData(std::move(*token), valueOf(params, "$referrer_user_guid"),
                                       valueOf(params, "$channel"), flagOf(params, "$first_match"),
                                       flagOf(params, "$guaranteed_match"), flagOf(params, "$reinstall"),
                                       flagOf(params, "$first_match_link"), params,
                                       tokenInfo->originalData.value_or(TextMap{}));
}

std::shared_ptr<ReferredUser> ThriftyInvitesConverter::convertReferredUser(const thrifty::THPublicUser& user) {
  const auto installationDate = parseLong(user.installDate);
  // Tests whether parsing worked, not the value: a real "0" passes without a warning, while "soon"
  // or a missing date is logged. The log is thus the only way to tell the two apart, since both
  // end up as 0.
  if (!installationDate) {
    logger().warn("Referred user %s has no readable install date (%s); it reads as 0.", user.id, user.installDate);
  }
  // Absent flags are unboxed to a plain value and absent public properties become an empty map, so
  // neither makes a user fail.
  return ReferredUser::Builder(user.id)
      .setAvatarUrl(user.avatarUrl)
      .setDisplayName(user.displayName)
      .setReinstall(ThriftyConverterBase::safeUnbox(user.reinstall))
      .setInstallPlatform(user.installPlatformStr)
      .setInstallSuspicious(ThriftyConverterBase::safeUnbox(user.installSuspicious))
      .setIdentities(usermanagement::ThriftyUserManagementConverter::convert(user.identities))
      .setPublicProperties(user.publicProperties.value_or(usermanagement::PropertyMap{}))
      .setInstallationDate(installationDate.value_or(0))
      .setInstallationChannel(user.installProvider)
      .build();
}

}  // namespace tellovant::sdk::invites
