// The emulator and the real HTTP path of PipelineFixture, with a component resolver wired for the user
// and friends use cases (UseCaseTestResolver) over the same layer, session holder, storage and super
// properties, for the emulator's app. `signIn` plays the authentication part of a start-up by chaining
// the steps as initialisation does; callbacks arrive on the test thread through `env.runMainUntil`.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/callback.h"
#include "sdk/completion_callback.h"
#include "sdk/internal/analytics/analytics_repo.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/media_uploader.h"
#include "sdk/internal/functional/tuple.h"
#include "sdk/internal/mediaupload/media_content.h"
#include "sdk/internal/mediaupload/media_url_collection.h"
#include "sdk/pushnotifications/push_notifications_config_session_repo.h"
#include "sdk/usermanagement/authenticate_func.h"
#include "sdk/usermanagement/load_user_credentials_from_local_storage_func.h"
#include "sdk/usermanagement/private_user.h"
#include "sdk/usermanagement/save_session_data_to_session_repo_func.h"
#include "sdk/usermanagement/save_user_credentials_to_local_storage_func.h"
#include "sdk/usermanagement/user_management_user_repo.h"
#include "tests/integration/pipeline_fixture.h"
#include "tests/support/use_case_test_resolver.h"

namespace tellovant::integration {

// Records the one outcome of a use case: a value, a plain success or a failure.
template <class T>
class AwaitedCallback final : public sdk::Callback<T> {
 public:
  void onSuccess(T result) override {
    value = std::move(result);
    ++calls;
  }
  void onFailure(sdk::TellovantExceptionPtr error) override {
    failure = std::move(error);
    ++calls;
  }
  std::optional<T> value;
  sdk::TellovantExceptionPtr failure;
  int calls = 0;
};

class AwaitedCompletion final : public sdk::CompletionCallback {
 public:
  void onSuccess() override {
    succeeded = true;
    ++calls;
  }
  void onFailure(sdk::TellovantExceptionPtr error) override {
    failure = std::move(error);
    ++calls;
  }
  bool succeeded = false;
  sdk::TellovantExceptionPtr failure;
  int calls = 0;
};

// A MediaUploader that answers every upload at once with one image URL (and for a video also an MP4
// URL), or with the failure set, and counts the uploads by purpose. Thread-safe.
class FakeMediaUploader final : public core::MediaUploader {
 public:
  using Urls = std::shared_ptr<sdk::internal::mediaupload::MediaUrlCollection>;

  void execute(std::shared_ptr<sdk::internal::mediaupload::MediaContent> content,
               sdk::internal::mediaupload::Purpose purpose, std::shared_ptr<sdk::Callback<Urls>> callback) override {
    size_t n = 0;
    {
      std::lock_guard guard(lock_);
      purposes_.emplace_back(purpose.name());
      n = purposes_.size();
    }
    if (failure) {
      callback->onFailure(sdk::TellovantExceptionPtr::make(sdk::TellovantException(*failure, "upload failed")));
      return;
    }
    sdk::internal::mediaupload::MediaUrlCollection::UrlMap urls{{"jpg", urlOf(n)}};
    if (content->getMediaType() == sdk::internal::mediaupload::MediaType::VIDEO) urls.emplace("mp4", videoUrlOf(n));
    callback->onSuccess(std::make_shared<sdk::internal::mediaupload::MediaUrlCollection>(std::move(urls)));
  }
  // The purposes of the uploads so far, in order.
  std::vector<std::string> purposes() const {
    std::lock_guard guard(lock_);
    return purposes_;
  }
  // The image URL and the MP4 URL the n-th upload (from 1) answered with.
  static std::string urlOf(size_t n) { return "https://media.example/" + std::to_string(n) + ".jpg"; }
  static std::string videoUrlOf(size_t n) { return "https://media.example/" + std::to_string(n) + ".mp4"; }

  std::optional<int32_t> failure;  // set before use

 private:
  mutable std::mutex lock_;
  std::vector<std::string> purposes_;
};

class UsersFixture : public PipelineFixture {
 protected:
  using InjectorClass = core::component::InjectorClass;

  UsersFixture() : env(layer, holder, storage, superProperties, emulator::EmulatorServer::kDefaultAppId) {
    env.resolver->injectComponentInstance<core::MediaUploader>(uploader);
  }

  // Signs the device in as initialisation does: the stored credentials of the session's app, the
  // authentication, the session data, the current user and the other session data, then the stored
  // credentials. Returns the signed-in user (null after a failure, which fails the test).
  std::shared_ptr<sdk::usermanagement::PrivateUser> signIn() {
    using namespace sdk::usermanagement;
    using Pair = SaveUserCredentialsToLocalStorageFunc::AppIdAndUser;
    auto sessionRepo = env.session;
    auto userRepo = env.repository<UserManagementUserRepo>();
    auto analyticsRepo = env.repository<sdk::internal::analytics::AnalyticsRepo>();
    auto pushRepo = env.repository<sdk::pushnotifications::PushNotificationsConfigSessionRepo>();
    auto chain = sdk::internal::functional::reactive::Observable<std::optional<core::AppId>>::just(sessionRepo->getAppId())
                     .map(InjectorClass::create<LoadUserCredentialsFromLocalStorageFunc>())
                     .flatMap(InjectorClass::create<AuthenticateFunc>())
                     .map(InjectorClass::create<SaveSessionDataToSessionRepoFunc>())
                     .map([=, properties = superProperties](std::shared_ptr<AuthResponse> answer) {
                       userRepo->setPrivateUser(answer->getPrivateUser());
                       analyticsRepo->setSystemUpTime(properties->getSystemUpTime());
                       pushRepo->setConfigs(answer->getPushNotificationsConfigs());
                       return Pair::tupleFrom(sessionRepo->getAppId(), userRepo->getPrivateUser());
                     })
                     .map(InjectorClass::create<SaveUserCredentialsToLocalStorageFunc>());
    auto outcome = run(chain);
    EXPECT_EQ(outcome.error, nullptr) << (outcome.error ? core::exception::toStringOf(outcome.error) : "");
    return outcome.error ? nullptr : userRepo->getPrivateUser();
  }

  // The current user held by the device.
  std::shared_ptr<sdk::usermanagement::PrivateUser> currentUser() {
    return env.repository<sdk::usermanagement::UserManagementUserRepo>()->getPrivateUser();
  }

  // Runs main-thread tasks until the callback was called once.
  template <class C>
  void await(const std::shared_ptr<C>& callback) {
    env.runMainUntil([&] { return callback->calls > 0; });
  }

  test_support::UseCaseTestResolver env;
  std::shared_ptr<FakeMediaUploader> uploader = std::make_shared<FakeMediaUploader>();
};

}  // namespace tellovant::integration
