// The platform's MediaUploader. Each upload gets a store file of its own, named by a new UUID, in the
// app's Application Support folder, and goes to the session's upload endpoint over the tus
// resumable-upload protocol (hostkit::TusUpload) with UPLOAD_RETRY_COUNT retries and seven metadata
// entries (purpose, owner, os_version, sdk_version, network_type, platform, app). The store is
// removed when the transfer ends, whatever its outcome; the first upload into a folder also removes
// the stores there that no upload of this process owns, which killed uploads of earlier launches left
// (those of earlier versions hold the whole media). The uploaded resource is then polled, on the
// upload's thread, with a TUSReadyChecker of READY_CHECK_RETRY_COUNT attempts, and the callback gets
// its media URLs. Every failure, a missing session endpoint or current user included, reaches the
// callback as a TellovantException MEDIAUPLOAD_RESOURCE_NOT_READY (801); only http and https endpoints
// are used. The bytes are sent from the MediaContent itself, which the upload keeps until it ends.
//
// The collaborators (CoreSessionRepo, UserManagementUserRepo, SuperProperties) are resolved anew for
// each upload, so an upload always reads the current session and user. Thread-safe: uploads may
// overlap and each answers its own callback, once, on a background thread.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "hostkit/tus_upload.h"
#include "ios-library/Internal/Injection/tellovant_injector.h"
#include "sdk/internal/core/media_uploader.h"
#include "sdk/internal/core/repository/core_session_repo.h"
#include "sdk/internal/core/super_properties.h"
#include "sdk/usermanagement/user_management_user_repo.h"

namespace tellovant::ios {

class TellovantMediaUploaderComponent final : public sdk::internal::core::MediaUploader {
 public:
  // What one upload reads: the session's app id and upload settings, the current user and the
  // device's network.
  struct Dependencies {
    std::shared_ptr<sdk::internal::core::repository::CoreSessionRepo> coreSessionRepo;
    std::shared_ptr<sdk::usermanagement::UserManagementUserRepo> userManagementRepo;
    std::shared_ptr<sdk::internal::core::SuperProperties> superProperties;

    static TellovantDependencies<Dependencies> tellovant_dependencies();
  };
  using DependencySource = std::function<Dependencies()>;

  // Resolves the collaborators through the default injector for each upload; each store goes in the
  // Application Support folder of the app container current when the upload starts.
  TellovantMediaUploaderComponent();
  // The stores go in `storeFolder` (created when missing); `dependencies` is asked once per upload.
  TellovantMediaUploaderComponent(DependencySource dependencies, std::filesystem::path storeFolder);

  void execute(std::shared_ptr<sdk::internal::mediaupload::MediaContent> content,
               sdk::internal::mediaupload::Purpose purpose,
               std::shared_ptr<sdk::Callback<std::shared_ptr<sdk::internal::mediaupload::MediaUrlCollection>>> callback)
      override;

  // The seven metadata entries of an upload for `purpose`, in the order above. Raises
  // TellovantException 801 when there is no current user with an id.
  static hostkit::TusUpload::Metadata metadataFor(sdk::internal::mediaupload::Purpose purpose,
                                                  const Dependencies& dependencies);

 private:
  TellovantMediaUploaderComponent(DependencySource dependencies, std::optional<std::filesystem::path> storeFolder);

  // Removes the abandoned stores of `folder` the first time it is asked for that folder.
  void removeAbandonedStoresOnce(const std::filesystem::path& folder);

  const DependencySource dependencies_;
  const std::optional<std::filesystem::path> storeFolder_;  // none: the app container's
  std::mutex sweepLock_;
  std::set<std::filesystem::path> sweptFolders_;  // guarded by sweepLock_
};

}  // namespace tellovant::ios
