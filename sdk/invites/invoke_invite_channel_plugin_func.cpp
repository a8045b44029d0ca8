/*
 * Runs one send through a channel's plugin and turns the plugin's answer into an analytics event
 * and a stream outcome. The plugin is looked up when call runs, but content is filled and the
 * plugin opened only on subscription. Each subscription makes its own PluginReport, through which
 * the plugin answers, possibly later and on another thread. An atomic flag in that report lets one
 * outcome through, and the exception path sets the same flag.
 */
#include "sdk/invites/invoke_invite_channel_plugin_func.h"

#include <atomic>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/error_code.h"
#include "sdk/internal/analytics/analytics_event_details.h"
#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/invites/cancelled_invite_exception.h"
#include "sdk/invites/internal_invite_callback.h"
#include "sdk/invites/invite_channel_access_helper.h"
#include "sdk/invites/invites_util.h"

namespace tellovant::sdk::invites {

namespace {

using internal::analytics::AnalyticsEvent;
using internal::analytics::AnalyticsEventDetails;
using internal::analytics::AnalyticsEventTracker;
using internal::core::component::requireInjected;
using internal::core::exception::NullPointerException;
using internal::functional::Void;
using internal::functional::reactive::Observable;
using internal::functional::reactive::Subscriber;

internal::core::log::Log& logger() {
  return internal::core::log::TvLog::of<InvokeInviteChannelPluginFunc>();
}

// The one report of a plugin for one send: the first report is tracked and ends the send's stream;
// anything after it is dropped.
class PluginReport final : public InternalInviteCallback {
 public:
  PluginReport(std::shared_ptr<Subscriber<Void>> subscriber, std::shared_ptr<AnalyticsEventTracker> tracker,
               std::optional<std::string> channelId, std::optional<std::string> token)
      : subscriber_(std::move(subscriber)), tracker_(std::move(tracker)), channelId_(std::move(channelId)),
        token_(std::move(token)) {}

  // The short forms forward to those taking properties, so claiming and tracking happen in one
  // place for both.
  void onComplete() override { onComplete(std::nullopt); }
  void onCancel() override { onCancel(std::nullopt); }
  void onError(TellovantExceptionPtr error) override { onError(error.exceptionPtr(), std::nullopt); }

  void onComplete(std::optional<Properties> properties) override {
    // Claiming comes before tracking, so a repeated report neither records a second event nor
    // reaches the subscriber.
    if (!claim("a completion")) return;
    track(AnalyticsEventDetails::Name::INVITE_SENT, properties);
    subscriber_->onNext(Void{});
    subscriber_->onCompleted();
  }
  void onCancel(std::optional<Properties> properties) override {
    if (!claim("a cancellation")) return;
    track(AnalyticsEventDetails::Name::INVITE_CANCELED, properties);
    // A cancellation travels as a stream error, so subscribers tell it from a failure by the
    // exception type.
    subscriber_->onError(std::make_exception_ptr(CancelledInviteException()));
  }
  void onError(std::exception_ptr error, std::optional<Properties> properties) override {
    if (!claim("an error")) return;
    track(AnalyticsEventDetails::Name::INVITE_FAILED, properties);
    // Rethrowing a null exception_ptr is undefined behaviour, so a missing error is replaced by a
    // real exception before the subscriber gets it.
    if (!error) error = std::make_exception_ptr(NullPointerException(std::string("The plugin reported no error")));
    subscriber_->onError(std::move(error));
  }

  // Ends the send; true only for the first call.
  bool end() { return !ended_.exchange(true); }

 private:
  bool claim(const char* report) {
    // The atomic exchange lets exactly one of several racing threads see true here; the losers
    // only log.
    if (end()) return true;
    logger().warn("Invite channel [%s] reported %s after the invite had ended; ignored", channelId_, report);
    return false;
  }

  void track(std::string_view name, const std::optional<Properties>& extra) {
    using Key = AnalyticsEventDetails::Properties;
    auto properties = std::make_shared<AnalyticsEvent::Properties>();
    (*properties)[std::string(Key::PROVIDER)] = channelId_;
    (*properties)[std::string(Key::TOKEN_KEY)] = token_;
    (*properties)[std::string(Key::SOURCE)] = std::string(Key::SOURCE_VALUE_USER);
    // The plugin's extras are written last, so one that uses the same key as the provider, token
    // or source entry replaces it.
    if (extra) {
      for (const auto& [key, value] : *extra) (*properties)[key] = value;
    }
    tracker_->trackAnalyticsEvent(std::string(name), std::move(properties));
  }

  const std::shared_ptr<Subscriber<Void>> subscriber_;
  const std::shared_ptr<AnalyticsEventTracker> tracker_;
  const std::optional<std::string> channelId_;
  const std::optional<std::string> token_;
  std::atomic<bool> ended_{false};
};

// The subject or text in the current language with the placeholders filled; empty without one.
std::string filled(const std::shared_ptr<const LocalizableText>& text, const std::optional<std::string>& packageName,
                   const std::optional<std::string>& displayName, const std::optional<std::string>& inviteUrl) {
  // A null text and a text with no localised string both end as an empty string, never as absent.
  if (!text) return {};
  return InvitesUtil::formatInviteString(text->getLocalisedString().value_or(std::string()), packageName, displayName,
                                         inviteUrl, false);
}

}  // namespace

Observable<Void> InvokeInviteChannelPluginFunc::call(std::shared_ptr<InviteCompositeData> data) {
  // Null data or a null channel throws straight out of call, whereas an unavailable channel is
  // reported through the returned stream; callers have to handle both.
  if (!data) throw NullPointerException(std::string("The invite data can not be null"));
  if (!inviteChannel_) throw NullPointerException(std::string("The invite channel can not be null"));
  const auto& channelId = inviteChannel_->getChannelId();
  const auto plugin = requireInjected(invitesAppRepo_, "invitesAppRepo").getInviteChannelPlugin(channelId);
  if (!plugin || !plugin->isAvailableForDevice(inviteChannel_)) {
    return Observable<Void>::error(std::make_exception_ptr(TellovantException(
        ErrorCode::ILLEGAL_ARGUMENT, "Invite channel [" + channelId.value_or("null") + "] is not available.")));
  }
  // The lambda captures these copies instead of this, so the stream can be subscribed after this
  // object is gone. Both are checked here, before any stream exists.
  auto users = userManagementUserRepo_;
  auto tracker = analyticsEventTracker_;
  requireInjected(users, "userManagementUserRepo");
  requireInjected(tracker, "analyticsEventTracker");
  return Observable<Void>::create([channel = inviteChannel_, plugin, users, tracker,
                                   data](const std::shared_ptr<Subscriber<Void>>& subscriber) {
    const auto properties = InviteChannelAccessHelper::getInviteProperties(channel);
    // Without properties the package name is empty, which counts as blank, so "[APP_PACKAGE_NAME]"
    // stays in the text.
    const std::optional<std::string> packageName = properties ? properties->getPackageName() : std::string();
    // Read at subscription, so the name is the one current when the send reaches this step; with
    // no user, "[USER_NAME]" stays unfilled.
    const auto user = users->getPrivateUser();
    const auto displayName = user ? user->getDisplayName() : std::nullopt;
    // Empty content stands in for missing content, so the getters below need no null checks.
    const auto merged = data->inviteContent ? data->inviteContent : InviteContentInternal::createBuilder().build();

    // A fresh builder leaves the shared merged content untouched; just the text and subject differ
    // from it, the media being passed on as they are.
    auto content = InviteContentInternal::createBuilder();
    content.withText(filled(merged->getText(), packageName, displayName, data->inviteUrl))
        .withSubject(filled(merged->getSubject(), packageName, displayName, data->inviteUrl))
        .withImage(merged->getImage())
        .withImageUrl(merged->getImageUrl())
        .withGifUrl(merged->getGifUrl())
        .withVideoUrl(merged->getVideoUrl())
        .withVideo(merged->getVideo());
    auto report = std::make_shared<PluginReport>(subscriber, tracker, channel->getChannelId(), data->token);
    try {
      plugin->openNativelyForPresentation(channel, content.build(), displayName, data->inviteUrl, report);
    } catch (...) {
      // The plugin may have kept the report before throwing, so it is closed first and anything it
      // says later is dropped. If the plugin had already reported, this changes nothing and the
      // exception still propagates.
      report->end();
      throw;
    }
  });
}

}  // namespace tellovant::sdk::invites
