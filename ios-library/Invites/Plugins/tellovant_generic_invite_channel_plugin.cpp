/*
 * Sends an invite by opening a URL made from the channel's template. Both the availability check
 * and the presentation fill the template through filledTemplate and parse the result, but the
 * first uses empty values and only asks, while the second uses the package's values and opens. No
 * screen is presented, so the view controller is ignored and the outcome comes from the attempt to
 * open.
 */
#include "ios-library/Invites/Plugins/tellovant_generic_invite_channel_plugin.h"

#include <utility>

#include "hostkit/application.h"
#include "hostkit/url.h"
#include "hostkit/url_opener.h"
#include "ios-library/Internal/Extensions/application_tellovant_sdk.h"
#include "ios-library/Internal/Utils/tellovant_utils.h"
#include "ios-library/Invites/Plugins/tellovant_invite_plugin_support.h"
#include "sdk/invites/invite_text_placeholders.h"

namespace tellovant::ios {

namespace {

using sdk::invites::InternalInviteTextPlaceholders;
using sdk::invites::InviteTextPlaceholders;

}  // namespace

std::optional<std::string> TellovantGenericInviteChannelPlugin::filledTemplate(
    const TellovantInviteChannel& channel, const std::map<std::string, std::string>& tags) {
  const auto properties = channel.properties();
  // Channel properties may be missing altogether, which counts the same as properties without a
  // template.
  const auto urlScheme = properties ? properties->urlScheme() : std::nullopt;
  if (!urlScheme) return std::nullopt;
  return TellovantUtils::stringWithTagsReplaced(*urlScheme, true, tags);
}

bool TellovantGenericInviteChannelPlugin::isAvailableForDevice(const TellovantInviteChannel& channel) {
  // The invite's own values are not known yet: the template is asked about with them left empty.
  const auto text = filledTemplate(channel, {{std::string(InternalInviteTextPlaceholders::PLACEHOLDER_APP_INVITE_SUBJECT), ""},
                                             {std::string(InternalInviteTextPlaceholders::PLACEHOLDER_APP_INVITE_TEXT), ""},
                                             {std::string(InviteTextPlaceholders::PLACEHOLDER_APP_INVITE_URL), ""}});
  const auto url = text ? hostkit::Url::urlWithString(*text) : std::nullopt;
  // The tests run left to right and stop at the first that fails: the dereferences need a parsed
  // URL, and canOpenURL is asked only about URLs that mayOpenURL accepts.
  return url && ApplicationTellovantSDK::mayOpenURL(*url) && hostkit::UrlOpener::shared().canOpenURL(*url);
}

void TellovantGenericInviteChannelPlugin::presentPluginWithInviteChannel(
    const std::shared_ptr<TellovantInviteChannel>& channel, const std::shared_ptr<TellovantInvitePackage>& package,
    const std::shared_ptr<hostkit::ViewController>&, SuccessBlock success, CancelBlock cancel, FailureBlock failure) {
  std::map<std::string, std::string> tags;
  // A value the package lacks gets no entry in the map, whereas the availability check enters an
  // empty string for each of these three placeholders.
  if (package->subject()) tags[std::string(InternalInviteTextPlaceholders::PLACEHOLDER_APP_INVITE_SUBJECT)] = *package->subject();
  if (package->text()) tags[std::string(InternalInviteTextPlaceholders::PLACEHOLDER_APP_INVITE_TEXT)] = *package->text();
  if (package->referralUrl()) tags[std::string(InviteTextPlaceholders::PLACEHOLDER_APP_INVITE_URL)] = *package->referralUrl();
  const auto text = filledTemplate(*channel, tags);
  const auto url = text ? hostkit::Url::urlWithString(*text) : std::nullopt;
  if (!url) {
    if (failure) failure(tellovantError("UrlScheme is not valid"));
    return;
  }
  // Without an application nothing opens the URL.
  const auto application = hostkit::Application::sharedApplication();
  if (!application) {
    if (cancel) cancel();
    return;
  }
  // The last use of both blocks, so they are moved. failure plays no part from here on; it serves
  // only a template that gives no URL.
  ApplicationTellovantSDK::tv_openURL(*application, *url, std::move(success), std::move(cancel));
}

}  // namespace tellovant::ios
