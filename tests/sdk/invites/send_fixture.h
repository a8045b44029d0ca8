// A wired world for the send and link use cases: the test resolver with a server stub that answers
// invite-link requests (and records them as the layer received them), a media uploader that answers at
// once, a recording analytics tracker and link handler, the session's channel list and a signed-in
// user.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "sdk/internal/core/media_upload_settings.h"
#include "sdk/internal/core/media_uploader.h"
#include "sdk/invites/invites_app_repo.h"
#include "sdk/invites/invites_session_repo.h"
#include "sdk/usermanagement/private_user.h"
#include "sdk/usermanagement/user_management_user_repo.h"
#include "tests/sdk/invites/invites_test_support.h"
#include "tests/support/invite_test_doubles.h"
#include "tests/support/recording_analytics_event_tracker.h"
#include "tests/support/stub_communication_layer.h"
#include "tests/support/use_case_test_resolver.h"

namespace tellovant::sdk::invites::testing {

using internal::functional::reactive::Observable;
using internal::mediaupload::MediaContent;
using internal::mediaupload::MediaUrlCollection;
using internal::mediaupload::Purpose;
using TextMap = std::unordered_map<std::string, std::string>;
using test_support::HostInviteCallback;
using test_support::RecordingLinkHandler;
using test_support::ScriptedPlugin;

// Answers every invite-link request with the same link, or with a set failure.
class InviteLinkServer final : public test_support::StubCommunicationLayer {
 public:
  struct Request {
    std::optional<std::string> channelId;
    std::optional<TextMap> linkParams;
  };

  Observable<std::shared_ptr<InviteLinkDescriptor>> createInviteUrl(
      OptionalText channelId, std::shared_ptr<const LinkParams> linkParams) override {
    std::lock_guard guard(lock_);
    requests_.push_back({std::move(channelId), linkParams ? std::optional(linkParams->getStringValues()) : std::nullopt});
    if (failure) return Observable<std::shared_ptr<InviteLinkDescriptor>>::error(failure);
    return Observable<std::shared_ptr<InviteLinkDescriptor>>::just(std::make_shared<InviteLinkDescriptor>(url, token));
  }
  std::vector<Request> requests() const {
    std::lock_guard guard(lock_);
    return requests_;
  }

  std::string url = "https://inv.example/abc";
  std::string token = "abc";
  std::exception_ptr failure;

 private:
  mutable std::mutex lock_;
  std::vector<Request> requests_;
};

// Answers each upload at once: images with a "jpg" URL, videos with an "mp4" URL, numbered in order.
class InstantUploader final : public internal::core::MediaUploader {
 public:
  struct Upload {
    std::vector<uint8_t> bytes;
    Purpose purpose;
  };

  void execute(std::shared_ptr<MediaContent> content, Purpose purpose,
               std::shared_ptr<Callback<std::shared_ptr<MediaUrlCollection>>> callback) override {
    std::string url;
    const bool video = content->getMediaType() == internal::mediaupload::MediaType::VIDEO;
    {
      std::lock_guard guard(lock_);
      uploads_.push_back({content->getContent(), purpose});
      url = "https://media.example/" + std::to_string(uploads_.size()) + (video ? ".mp4" : ".jpg");
    }
    if (failure) {
      callback->onFailure(failure);
      return;
    }
    callback->onSuccess(std::make_shared<MediaUrlCollection>(MediaUrlCollection::UrlMap{{video ? "mp4" : "jpg", url}}));
  }
  std::vector<Upload> uploads() const {
    std::lock_guard guard(lock_);
    return uploads_;
  }

  TellovantExceptionPtr failure;

 private:
  mutable std::mutex lock_;
  std::vector<Upload> uploads_;
};

class SendFixture : public ::testing::Test {
 protected:
  SendFixture() {
    env.resolver->injectComponentInstance<internal::core::MediaUploader>(uploader);
    env.resolver->injectComponentInstance<internal::analytics::AnalyticsEventTracker>(tracker);
    env.resolver->injectComponentInstance<internal::core::LinkHandler>(linkHandler);
    env.session->setMediaUploadSettings(std::make_shared<internal::core::MediaUploadSettings>("https://upload", 1000));
    env.repository<usermanagement::UserManagementUserRepo>()->setPrivateUser(
        usermanagement::PrivateUser::Builder(std::string("u-1")).setDisplayName(std::string("Ann")).build());
    serveChannels();
  }

  // The session's channel list: "email" (package "com.mail", its own subject) and the given channels,
  // over a default content with English and German texts.
  void serveChannels(InviteChannelsDescriptor::Channels more = {}) {
    auto defaults = InviteContentInternal::createBuilder()
                        .withSubject(texts({{"en", "Hello from [USER_NAME]"}}))
                        .withText(texts({{"en", "  Join me: [APP_INVITE_URL] on [APP_PACKAGE_NAME]  "},
                                         {"de", "Komm mit: [APP_INVITE_URL]"}}))
                        .withImageUrl(std::string("https://default.jpg"))
                        .build();
    InviteChannelsDescriptor::Channels channels{
        channel({.id = "email",
                 .content = InviteContentInternal::createBuilder().withSubject(texts({{"en", "Mail from [USER_NAME]"}})).build(),
                 .properties = propertiesWithPackage(std::string("com.mail"))})};
    channels.insert(channels.end(), more.begin(), more.end());
    env.repository<InvitesSessionRepo>()->setInviteChannelsDescriptor(
        std::make_shared<InviteChannelsDescriptor>(defaults, std::move(channels)));
  }

  std::shared_ptr<ScriptedPlugin> registerPlugin(const std::string& id,
                                                 ScriptedPlugin::Report report = ScriptedPlugin::Report::COMPLETE) {
    auto plugin = std::make_shared<ScriptedPlugin>(report);
    appRepo->putInviteChannelPlugin(id, plugin);
    return plugin;
  }

  // Distinct bytes per call, so the process-wide upload cache never answers for another test.
  static std::vector<uint8_t> uniqueBytes() {
    static std::atomic<uint32_t> counter{0};
    const uint32_t id = ++counter;
    return {0xAB, static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id >> 16)};
  }

  // Drains the main thread until the callback heard an outcome.
  void await(const std::shared_ptr<HostInviteCallback>& callback) {
    env.runMainUntil([&] { return callback->outcomes() > 0; });
  }

  std::shared_ptr<InviteLinkServer> server = std::make_shared<InviteLinkServer>();
  test_support::UseCaseTestResolver env{server};
  std::shared_ptr<InstantUploader> uploader = std::make_shared<InstantUploader>();
  std::shared_ptr<test_support::RecordingAnalyticsEventTracker> tracker =
      std::make_shared<test_support::RecordingAnalyticsEventTracker>();
  std::shared_ptr<RecordingLinkHandler> linkHandler = std::make_shared<RecordingLinkHandler>();
  std::shared_ptr<InvitesAppRepo> appRepo = env.repository<InvitesAppRepo>();
  CurrentLanguage language;
};

}  // namespace tellovant::sdk::invites::testing
