/*
 * Adapts an invite channel plugin to the interface the core calls. A send wraps the core's channel
 * and content, copies the content into a package, fetches the image if one is wanted, and ends in
 * present, which queues the plugin call on the main queue. The plugin's answer travels back
 * through small lambdas that turn its properties and errors into the core's forms. The queued task
 * and the lambdas hold what they use through shared pointers, so a send under way does not need
 * the adapter itself.
 */
#include "ios-library/Invites/Plugins/tellovant_shared_invite_channel_plugin.h"

#include <utility>

#include "hostkit/main_queue.h"
#include "ios-library/Internal/ExecutionPolicy/tellovant_error_conversion.h"
#include "ios-library/Internal/Extensions/tellovant_image_shared.h"
#include "ios-library/Internal/Utils/tellovant_log.h"
#include "ios-library/Internal/Utils/tellovant_utils.h"
#include "ios-library/Invites/Plugins/tellovant_internal_invite_presentation.h"
#include "ios-library/Invites/Plugins/tellovant_invite_channel_plugin_presenter.h"
#include "ios-library/Invites/tellovant_invite_shared.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/exception/throwable.h"

namespace tellovant::ios {

namespace {

using sdk::invites::InternalInviteCallback;

// Each call makes a new wrapper, so two calls for one core channel give distinct objects that read
// from the same core channel.
std::shared_ptr<TellovantInviteChannel> wrap(const std::shared_ptr<sdk::invites::InviteChannel>& channel) {
  return std::make_shared<TellovantInviteChannel>(
      std::make_shared<const TellovantInviteChannel::Shared>(TellovantInviteChannel::Shared{channel}));
}

// Copies the entries into the core's own type; absent properties stay absent and do not become an
// empty map.
std::optional<InternalInviteCallback::Properties> coreProperties(
    const TellovantInternalInvitePresentation::Properties& properties) {
  if (!properties) return std::nullopt;
  return InternalInviteCallback::Properties(properties->begin(), properties->end());
}

std::exception_ptr coreError(const Error& error) { return coreException(exceptionWithNSError(error)); }

}  // namespace

TellovantSharedInviteChannelPlugin::TellovantSharedInviteChannelPlugin(
    std::shared_ptr<TellovantInviteChannelPlugin> plugin)
    : plugin_(std::move(plugin)) {
  // Checked once here, so the methods below use `plugin_` without a test; the member is const and
  // cannot become null later.
  if (!plugin_) throw sdk::internal::core::exception::NullPointerException(std::string("plugin can not be null"));
}

bool TellovantSharedInviteChannelPlugin::isAvailableForDevice(
    const std::shared_ptr<sdk::invites::InviteChannel>& channel) {
  return plugin_->isAvailableForDevice(*wrap(channel));
}

void TellovantSharedInviteChannelPlugin::openNativelyForPresentation(
    const std::shared_ptr<sdk::invites::InviteChannel>& channel,
    const std::shared_ptr<const sdk::invites::InviteContentInternal>& content,
    const std::optional<std::string>& userDisplayName, const std::optional<std::string>& inviteUrl,
    std::shared_ptr<InternalInviteCallback> callback) {
  // Thrown to the caller at once: without a callback there is nowhere to report a later failure.
  if (!callback) throw sdk::internal::core::exception::NullPointerException(std::string("callback can not be null"));
  auto publicChannel = wrap(channel);
  // Null content is wrapped as a null Shared, for which the getters answer none and
  // shouldOmitImage false, so the invite then goes out with no subject, text or image.
  const TellovantInviteContent publicContent(
      content ? std::make_shared<const TellovantInviteContent::Shared>(TellovantInviteContent::Shared{content})
              : nullptr);
  auto package = std::make_shared<TellovantInvitePackage>();
  package->setSubject(publicContent.subject());
  package->setText(publicContent.text());
  package->setReferralUrl(inviteUrl);
  package->setUserName(userDisplayName);
  package->setGifUrl(publicContent.gifUrl());
  package->setVideoUrl(publicContent.videoUrl());
  package->setImageUrl(publicContent.imageUrl());

  const auto imageUrl = publicContent.imageUrl();
  // An image that is to be omitted, or that has no URL or an empty one, skips the download. The
  // package keeps the image URL set above even when the image is omitted.
  if (publicContent.shouldOmitImage() || !imageUrl || imageUrl->empty()) {
    present(plugin_, std::move(publicChannel), std::move(package), std::move(callback));
    return;
  }
  // Captures the plugin and not `this`, so the adapter may be destroyed while the download runs.
  downloadImage(*imageUrl, package, [plugin = plugin_, publicChannel, package, callback] {
    present(plugin, publicChannel, package, callback);
  });
}

void TellovantSharedInviteChannelPlugin::downloadImage(const std::string& url,
                                                       const std::shared_ptr<TellovantInvitePackage>& package,
                                                       std::function<void()> then) {
  package->setImageUrl(url);
  // `then` is copied into both handlers, so the send goes on after either outcome. On success it
  // runs once the image is in the package, where the plugin reads it.
  TellovantUtils::imageWithURL(
      url,
      [package, then](std::shared_ptr<const hostkit::Image> image) {
        package->setImage(wrapImage(std::move(image)));
        then();
      },
      [url, then](const std::optional<hostkit::Error>& error) {
        TellovantLog::log<TellovantSharedInviteChannelPlugin>(
            TellovantLogLevel::Debug, "downloadImage:forPackage:then:",
            "Could not download invite image [%s], error: %s", url, TellovantUtils::createErrorWithError(error).description);
        then();
      });
}

void TellovantSharedInviteChannelPlugin::present(std::shared_ptr<TellovantInviteChannelPlugin> plugin,
                                                 std::shared_ptr<TellovantInviteChannel> channel,
                                                 std::shared_ptr<TellovantInvitePackage> package,
                                                 std::shared_ptr<InternalInviteCallback> callback) {
  hostkit::MainQueue::main().post([plugin = std::move(plugin), channel = std::move(channel),
                                   package = std::move(package), callback = std::move(callback)] {
    // Looked up inside the queued task, so it is the root at the time of presenting and not at the
    // time of the send, which may lie a download earlier.
    const auto viewController = TellovantInviteChannelPluginPresenter::rootViewController();
    try {
      // The cast alone is not enough: a subclass of a built-in plugin inherits the interface yet
      // may answer false, and then takes the public form, which carries no properties.
      auto* internal = dynamic_cast<TellovantInternalInvitePresentation*>(plugin.get());
      if (internal != nullptr && internal->usesInternalPresentation()) {
        internal->internalPresentPluginWithInviteChannel(
            channel, package, viewController,
            [callback](const auto& properties) { callback->onComplete(coreProperties(properties)); },
            [callback](const auto& properties) { callback->onCancel(coreProperties(properties)); },
            [callback](const Error& error, const auto& properties) {
              callback->onError(coreError(error), coreProperties(properties));
            });
      } else {
        plugin->presentPluginWithInviteChannel(
            channel, package, viewController, [callback] { callback->onComplete(std::nullopt); },
            [callback] { callback->onCancel(std::nullopt); },
            [callback](const Error& error) { callback->onError(coreError(error), std::nullopt); });
      }
    } catch (...) {
      // Reached for what the plugin throws before its present method returns; blocks it runs later
      // are outside this try.
      TellovantLog::log<TellovantSharedInviteChannelPlugin>(
          TellovantLogLevel::Error, "present", "The invite channel plugin failed to present: %s",
          sdk::internal::core::exception::toStringOf(std::current_exception()));
      callback->onError(coreException(std::current_exception()), std::nullopt);
    }
  });
}

}  // namespace tellovant::ios
