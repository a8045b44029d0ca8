/*
 * Sends an invite through one channel as a chain of steps: upload the custom image, the custom
 * video and the landing page image, merge the content, fetch the invite link, invoke the channel's
 * plugin. execute() does its checks and creates the steps on the caller's thread, then hands the
 * chain to AsyncUseCase. The steps share a content builder and a composite data object, so their
 * order matters. SendOutcome translates the end of the chain for the host, parking some successes
 * in the repository until completePendingInvites() runs.
 */
#include "sdk/invites/send_invite_use_case.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "sdk/completion_callback.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/internal/mediaupload/media_content.h"
#include "sdk/internal/mediaupload/upload_media_func.h"
#include "sdk/invites/browser_share_plugin.h"
#include "sdk/invites/cancelled_invite_exception.h"
#include "sdk/invites/fetch_invite_url_func.h"
#include "sdk/invites/invite_channel_access_helper.h"
#include "sdk/invites/invite_composite_data.h"
#include "sdk/invites/invites_util.h"
#include "sdk/invites/invoke_invite_channel_plugin_func.h"
#include "sdk/invites/merge_invite_content_func.h"

namespace tellovant::sdk::invites {

namespace {

using internal::core::component::InjectorClass;
using internal::core::component::requireInjected;
using internal::core::exception::IllegalArgumentException;
using internal::core::exception::NullPointerException;
using internal::functional::Void;
using internal::functional::reactive::Observable;
using internal::mediaupload::MediaContent;
using internal::mediaupload::MediaUrlCollection;
using internal::mediaupload::Purpose;
using internal::mediaupload::UploadMediaFunc;
using Urls = std::shared_ptr<MediaUrlCollection>;
using Upload = std::function<Observable<Urls>()>;

// The use cases' logger ("Tellovant_UseCase").
internal::core::log::Log& useCaseLog() {
  return internal::core::log::TvLog::of<internal::core::usecase::UseCase>();
}

// The upload of `content` when there is one; else a step that gives no URLs.
Upload uploadOf(std::shared_ptr<MediaContent> content, Purpose purpose) {
  // The null result still flows through the map that follows, so the chain has the same shape with
  // or without media.
  if (!content) return [] { return Observable<Urls>::just(nullptr); };
  // Created while execute() is running, so a failure to create it is thrown from there; call()
  // waits until the chain reaches this step.
  auto step = InjectorClass::create<UploadMediaFunc>(std::move(content), purpose);
  return [step] { return step->call(); };
}

// Turns the send's end into the host's outcome, on the main thread.
class SendOutcome final : public CompletionCallback {
 public:
  SendOutcome(std::shared_ptr<InviteCallback> callback, bool waitForResume, std::shared_ptr<InvitesAppRepo> repo)
      : callback_(std::move(callback)), waitForResume_(waitForResume), repo_(std::move(repo)) {}

  void onSuccess() override {
    // Only success is held back; a cancel or an error is reported at once.
    if (waitForResume_) {
      repo_->addPendingSuccessCallback(callback_);
    } else {
      callback_->onComplete();
    }
  }
  void onFailure(TellovantExceptionPtr error) override {
    // Also matches classes derived from CancelledInviteException. A null error would not match and
    // would go to onError.
    if (dynamic_cast<const CancelledInviteException*>(error.get()) != nullptr) {
      useCaseLog().debug("Invite cancelled by user.");
      callback_->onCancel();
      return;
    }
    callback_->onError(std::move(error));
  }

 private:
  const std::shared_ptr<InviteCallback> callback_;
  const bool waitForResume_;
  const std::shared_ptr<InvitesAppRepo> repo_;
};

}  // namespace

void SendInviteUseCase::execute(const std::optional<std::string>& channelId,
                                std::shared_ptr<const InviteContentInternal> customContent,
                                std::shared_ptr<LinkParams> linkParams, std::shared_ptr<InviteCallback> callback) {
  // These checks, like the one for the session's descriptor below, throw to the caller; the
  // callback hears nothing of them.
  if (!channelId) throw IllegalArgumentException(std::string("Can not call execute with null channelId"));
  if (!callback) throw NullPointerException(std::string("Callback can not be null"));
  const auto plugin = requireInjected(invitesAppRepo_, "invitesAppRepo").getInviteChannelPlugin(channelId);
  // Success is held back when a lifecycle list is set and lacks this channel, or when the plugin
  // is a BrowserSharePlugin. With no list set, the plugin's type alone decides.
  const bool waitForResume = !pluginHandlesLifecycle(*channelId) || waitForOnResumeOverride(plugin);
  const auto descriptor = requireInjected(invitesSessionRepo_, "invitesSessionRepo").getInviteChannelsDescriptor();
  if (!descriptor) throw NullPointerException(std::string("The session holds no invite channels"));
  auto channel = descriptor->getInviteChannel(*channelId);

  auto data = std::make_shared<InviteCompositeData>();
  // Shared, as the lambdas below keep using the builder after execute() has returned.
  auto custom = std::make_shared<InviteContentInternal::Builder>();
  std::optional<InvitesUtil::Bytes> image;
  std::optional<InvitesUtil::Bytes> video;
  // Without custom content the builder stays as created and there are no image or video bytes to
  // upload, but the chain still runs in full. The raw bytes are kept out of the builder and go to
  // the upload steps.
  if (customContent) {
    custom->withSubject(customContent->getSubject())
        .withText(customContent->getText())
        .withImageUrl(customContent->getImageUrl())
        .withGifUrl(customContent->getGifUrl())
        .withVideoUrl(customContent->getVideoUrl());
    image = customContent->getImage();
    video = customContent->getVideo();
  }
  const auto uploadImage = uploadOf(MediaContent::withImageData(image), Purpose::CUSTOM_INVITE_IMAGE);
  const auto uploadVideo = uploadOf(MediaContent::withVideoData(video), Purpose::CUSTOM_INVITE_IMAGE);
  const auto uploadLandingImage = uploadOf(MediaContent::withImageData(InvitesUtil::getLandingPageImageData(linkParams)),
                                           Purpose::CUSTOM_LANDING_PAGE_IMAGE);
  const auto merge = std::make_shared<MergeInviteContentFunc>(descriptor->getDefaultInviteContent(),
                                                              InviteChannelAccessHelper::getInviteContent(channel));
  const auto fetchInviteUrl = InjectorClass::create<FetchInviteUrlFunc>(channelId, linkParams);
  // Moves the channel away, so merge, which reads it, has to be created first.
  const auto invokePlugin = InjectorClass::create<InvokeInviteChannelPluginFunc>(std::move(channel));

  // Used after the image upload and again after the video upload; both write to the same builder,
  // one after the other.
  const auto intoContent = [custom](Urls urls) {
    InvitesUtil::updateInviteContentBuilder(*custom, urls);
    return Void{};
  };
  auto send = Observable<Void>::just(Void{})
                  .flatMap([uploadImage](Void) { return uploadImage(); })
                  .map(intoContent)
                  .flatMap([uploadVideo](Void) { return uploadVideo(); })
                  .map(intoContent)
                  .flatMap([uploadLandingImage](Void) { return uploadLandingImage(); })
                  .map([custom, linkParams](Urls urls) -> std::shared_ptr<const InviteContentInternal> {
                    // fetchInviteUrl was created with the same linkParams, so this update has to
                    // come before that step. build() follows the update because the builder is
                    // handed to it too.
                    InvitesUtil::updateLinkParams(linkParams, custom.get(), urls);
                    return custom->build();
                  })
                  .map(merge)
                  .map([data](std::shared_ptr<const InviteContentInternal> merged) {
                    // Keeps the merged content for the plugin step, as the link step in between is
                    // given an empty value and returns just the link.
                    data->inviteContent = std::move(merged);
                    return Void{};
                  })
                  .flatMap(fetchInviteUrl)
                  .map([data](std::shared_ptr<InviteLinkDescriptor> link) {
                    // With no link, the URL and token keep their initial values and the plugin is
                    // invoked all the same.
                    if (link) {
                      data->inviteUrl = link->getInviteUrl();
                      data->token = link->getInviteToken();
                    }
                    return data;
                  })
                  .flatMap(invokePlugin);
  AsyncUseCase::execute(send, std::make_shared<SendOutcome>(std::move(callback), waitForResume, invitesAppRepo_));
}

bool SendInviteUseCase::pluginHandlesLifecycle(std::string_view channelId) const {
  // No list and an empty list are opposites: without one every channel counts as handling the
  // lifecycle, with an empty one none does. The match is exact, so a list holding "abc" does not
  // cover "ABC".
  if (!channelsHandlingLifecycle_) return true;
  return std::find(channelsHandlingLifecycle_->begin(), channelsHandlingLifecycle_->end(), channelId) !=
         channelsHandlingLifecycle_->end();
}

bool SendInviteUseCase::waitForOnResumeOverride(const std::shared_ptr<SharedInviteChannelPlugin>& plugin) {
  // A null plugin gives false, and a class derived from BrowserSharePlugin gives true.
  return std::dynamic_pointer_cast<BrowserSharePlugin>(plugin) != nullptr;
}

void SendInviteUseCase::completePendingInvites(InvitesAppRepo& repo) {
  for (const auto& callback : repo.takePendingSuccessCallbacks()) {
    // Each callback has its own try, so one that throws is logged and the ones after it are still
    // called.
    try {
      callback->onComplete();
    } catch (...) {
      useCaseLog().error(std::current_exception());
    }
  }
}

}  // namespace tellovant::sdk::invites
