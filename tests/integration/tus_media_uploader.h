// A MediaUploader for integration tests, standing in for the platform's: it uploads the bytes to the
// session's upload endpoint over tus with hostkit's resumable upload, then asks the readiness check
// until the emulator lists the media URLs, and reports on the upload's thread, as the platform's does
// (failures with code 801). Upload state files go to a temporary folder removed with the uploader.
#pragma once

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "emulator/src/upload_store.h"
#include "hostkit/http_client.h"
#include "hostkit/tus_upload.h"
#include "sdk/error_code.h"
#include "sdk/internal/core/media_uploader.h"
#include "sdk/internal/core/repository/core_session_repo.h"
#include "sdk/usermanagement/user_management_user_repo.h"

namespace tellovant::integration {

class TusMediaUploader final : public sdk::internal::core::MediaUploader {
 public:
  using Urls = std::shared_ptr<sdk::internal::mediaupload::MediaUrlCollection>;

  // Uploads for the app `appId`, owned by the current user of `users`, as the emulator requires.
  TusMediaUploader(std::string appId, std::shared_ptr<sdk::internal::core::repository::CoreSessionRepo> session,
                   std::shared_ptr<sdk::usermanagement::UserManagementUserRepo> users)
      : appId_(std::move(appId)), session_(std::move(session)), users_(std::move(users)) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tv-tus-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    folder_ = pattern;
  }
  ~TusMediaUploader() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  void execute(std::shared_ptr<sdk::internal::mediaupload::MediaContent> content,
               sdk::internal::mediaupload::Purpose purpose, std::shared_ptr<sdk::Callback<Urls>> callback) override {
    const auto settings = session_->getMediaUploadSettings();
    auto store = std::make_shared<hostkit::TusUploadStore>(folder_ / ("upload-" + std::to_string(++uploads_)));
    auto upload = hostkit::TusUpload::createFromData(settings->getUploadUrl().value_or(""), store,
                                                     content->contentView(), content, {},
                                                     {{"app", appId_},
                                                      {"owner", users_->getPrivateUser()->getId().value_or("")},
                                                      {"purpose", std::string(purpose.name())}});
    upload->setResultBlock([callback, store](const std::string& uploadUrl) {
      store->remove();
      hostkit::HttpClient client;
      for (int check = 0; check < 10; ++check) {
        const auto answer = client.send("GET", uploadUrl, {});
        const auto resource = answer.header(emulator::UploadStore::kResourceHeader);
        if (answer.status == 200 && resource) {
          callback->onSuccess(std::make_shared<sdk::internal::mediaupload::MediaUrlCollection>(urlsOf(*resource)));
          return;
        }
      }
      fail(*callback, "The uploaded media never became ready");
    });
    upload->setFailureBlock([callback](const hostkit::Error& error) { fail(*callback, error.description); });
    upload->resume();
  }

 private:
  // "jpg=URL|gif=URL" as a map.
  static sdk::internal::mediaupload::MediaUrlCollection::UrlMap urlsOf(const std::string& resource) {
    sdk::internal::mediaupload::MediaUrlCollection::UrlMap urls;
    size_t start = 0;
    while (start <= resource.size()) {
      const size_t end = std::min(resource.find('|', start), resource.size());
      const std::string pair = resource.substr(start, end - start);
      const size_t equals = pair.find('=');
      if (equals != std::string::npos) urls.emplace(pair.substr(0, equals), pair.substr(equals + 1));
      start = end + 1;
    }
    return urls;
  }
  static void fail(sdk::Callback<Urls>& callback, const std::string& message) {
    callback.onFailure(sdk::TellovantExceptionPtr::make(
        sdk::TellovantException(sdk::ErrorCode::MEDIAUPLOAD_RESOURCE_NOT_READY, message)));
  }

  const std::string appId_;
  const std::shared_ptr<sdk::internal::core::repository::CoreSessionRepo> session_;
  const std::shared_ptr<sdk::usermanagement::UserManagementUserRepo> users_;
  std::filesystem::path folder_;
  std::atomic<int> uploads_{0};
};

}  // namespace tellovant::integration
