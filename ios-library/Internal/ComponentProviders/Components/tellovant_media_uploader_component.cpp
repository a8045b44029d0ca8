/*
 * Uploads one piece of media over the tus protocol and reports the URLs of the processed result,
 * or a failure, to a callback. execute checks its input, collects endpoint and metadata from newly
 * fetched dependencies, gives the upload a store folder of its own and starts it; the two blocks
 * set on the upload do the rest. A finished upload's URL goes to a TUSReadyChecker, whose answer
 * becomes the callback's. Errors thrown before the start and errors reported later both end in
 * fail. Between calls the component keeps only its dependency source, the optional store folder
 * and the folders already swept.
 */
#include "ios-library/Internal/ComponentProviders/Components/tellovant_media_uploader_component.h"

#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

#include "hostkit/app_container.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_system_information.h"
#include "ios-library/Internal/ComponentProviders/Components/tus_ready_checker.h"
#include "sdk/error_code.h"
#include "ios-library/Internal/Utils/tellovant_log.h"
#include "sdk/internal/core/media_upload_settings.h"
#include "sdk/internal/core/util/uuid.h"
#include "sdk/internal/generated/tellovant_build_config.h"

namespace tellovant::ios {

namespace {

using sdk::TellovantException;
using sdk::TellovantExceptionPtr;
using sdk::internal::core::MediaUploadSettings;
using sdk::internal::mediaupload::MediaUrlCollection;
using UploadCallback = sdk::Callback<std::shared_ptr<MediaUrlCollection>>;

template <class... A>
void logLine(unsigned level, std::string_view format, const A&... arguments) {
  TellovantLog::log<TellovantMediaUploaderComponent>(level, "execute", format, arguments...);
}

// All failures raised here share one code, so only the message tells them apart.
TellovantException uploadFailure(const std::string& message) {
  return TellovantException(sdk::ErrorCode::MEDIAUPLOAD_RESOURCE_NOT_READY, message);
}

// Answers with a 801 failure. The error is raised in place and handed over whole, so this thread keeps
// no share of it (nor of its message) once the callback has it.
void fail(const std::shared_ptr<UploadCallback>& callback, const std::string& message) {
  TellovantExceptionPtr error;
  try {
    throw uploadFailure(message);
  } catch (...) {
    error = TellovantExceptionPtr::from(std::current_exception());
  }
  callback->onFailure(std::move(error));
}

std::string describe(const hostkit::Error& error) {
  return error.domain + " " + std::to_string(error.code) + ": " + error.description;
}

// Two entries a and b give "{a=u1, b=u2}" and an empty map gives "{}"; the separator is added only
// once there is text before it.
std::string describe(const TUSReadyChecker::UrlMap& urls) {
  std::string text;
  for (const auto& [format, url] : urls) text += (text.empty() ? "" : ", ") + format + "=" + url;
  return "{" + text + "}";
}

// The session's upload endpoint; raises 801 when there is none or it is not http or https.
std::string uploadEndpoint(const TellovantMediaUploaderComponent::Dependencies& dependencies) {
  const auto settings = dependencies.coreSessionRepo ? dependencies.coreSessionRepo->getMediaUploadSettings() : nullptr;
  // No repository, no settings, no URL and an empty URL all count as no endpoint.
  if (!settings || !settings->getUploadUrl() || settings->getUploadUrl()->empty()) {
    throw uploadFailure("The session has no media upload endpoint");
  }
  if (!hostkit::HttpClient::isHttpUrl(*settings->getUploadUrl())) {
    throw uploadFailure("The media upload endpoint must be an http or https URL");
  }
  return *settings->getUploadUrl();
}

// A failed removal is only logged, since the upload's outcome must still reach the callback. What
// stays behind is left for a later sweep by removeAbandonedStoresOnce.
void removeStore(hostkit::TusUploadStore& store) {
  try {
    store.remove();
  } catch (const std::exception& error) {
    logLine(TellovantLogLevel::Warn, "Could not remove the upload store: %s", std::string(error.what()));
  }
}

}  // namespace

TellovantDependencies<TellovantMediaUploaderComponent::Dependencies>
TellovantMediaUploaderComponent::Dependencies::tellovant_dependencies() {
  return TellovantInjection::dependenciesForClass<Dependencies>(
      {tellovantProperty("coreSessionRepo", &Dependencies::coreSessionRepo),
       tellovantProperty("userManagementRepo", &Dependencies::userManagementRepo),
       tellovantProperty("superProperties", &Dependencies::superProperties)});
}

// The function runs at each upload and not here, so every upload gets newly injected objects.
// Without a folder, execute likewise asks for the app's support directory at that time.
TellovantMediaUploaderComponent::TellovantMediaUploaderComponent()
    : TellovantMediaUploaderComponent(
          [] {
            Dependencies dependencies;
            TellovantInjection::inject(dependencies, Dependencies::tellovant_dependencies());
            return dependencies;
          },
          std::nullopt) {}

TellovantMediaUploaderComponent::TellovantMediaUploaderComponent(DependencySource dependencies,
                                                                 std::filesystem::path storeFolder)
    : TellovantMediaUploaderComponent(std::move(dependencies), std::optional(std::move(storeFolder))) {}

TellovantMediaUploaderComponent::TellovantMediaUploaderComponent(DependencySource dependencies,
                                                                 std::optional<std::filesystem::path> storeFolder)
    : dependencies_(std::move(dependencies)), storeFolder_(std::move(storeFolder)) {}

// Only a missing user or user id stops the upload; an unknown network or app id is sent as an
// empty text.
hostkit::TusUpload::Metadata TellovantMediaUploaderComponent::metadataFor(sdk::internal::mediaupload::Purpose purpose,
                                                                          const Dependencies& dependencies) {
  const auto user = dependencies.userManagementRepo ? dependencies.userManagementRepo->getPrivateUser() : nullptr;
  if (!user || !user->getId()) throw uploadFailure("There is no current user to upload media for");
  const auto network =
      dependencies.superProperties ? dependencies.superProperties->getDeviceNetworkInformation() : nullptr;
  const auto appId = dependencies.coreSessionRepo ? dependencies.coreSessionRepo->getAppId() : std::nullopt;
  return {
      {std::string(METADATA_KEY_PURPOSE), std::string(purpose.name())},
      {std::string(METADATA_KEY_OWNER), *user->getId()},
      {std::string(METADATA_KEY_OS_VERSION), TellovantSystemInformation::OSVersion()},
      {std::string(METADATA_KEY_SDK_VERSION),
       std::string(sdk::internal::generated::TellovantBuildConfig::SDK_VERSION)},
      {std::string(METADATA_KEY_CONNECTION_TYPE), network ? network->getFullNetworkName() : std::string()},
      {std::string(METADATA_KEY_PLATFORM), TellovantSystemInformation::OSName()},
      {std::string(METADATA_KEY_APP), appId ? appId->getValue() : std::string()},
  };
}

void TellovantMediaUploaderComponent::execute(std::shared_ptr<sdk::internal::mediaupload::MediaContent> content,
                                              sdk::internal::mediaupload::Purpose purpose,
                                              std::shared_ptr<UploadCallback> callback) {
  // Without a callback the outcome could reach nobody, so not even the checks are run.
  if (!callback) {
    logLine(TellovantLogLevel::Warn, "A media upload without a callback is not started");
    return;
  }
  // Declared outside the try block so that the handler can remove the folder when a step after its
  // creation throws; null means there is none yet.
  std::shared_ptr<hostkit::TusUploadStore> store;
  try {
    if (!content) throw uploadFailure("There is no media content to upload");
    // Fetched once, so endpoint and metadata come from the same set of objects.
    const auto dependencies = dependencies_();
    const auto endpoint = uploadEndpoint(dependencies);
    const auto metadata = metadataFor(purpose, dependencies);
    const auto folder = storeFolder_ ? *storeFolder_ : hostkit::AppContainer::current()->applicationSupportDirectory();
    // Comes before the new store is made, so this sweep cannot meet the folder of its own upload.
    removeAbandonedStoresOnce(folder);
    // The random name keeps parallel uploads apart and is also how the sweep recognises store
    // folders, so this naming and the test there have to change together.
    store = std::make_shared<hostkit::TusUploadStore>(folder / sdk::internal::core::util::Uuid::randomText());
    // The content goes in twice, as a view of its bytes and as the shared pointer, because the
    // bytes have to live as long as the upload reads the view.
    auto upload = hostkit::TusUpload::createFromData(endpoint, store, content->contentView(), content, {}, metadata);
    upload->setRetryCount(MediaUploadSettings::UPLOAD_RETRY_COUNT);
    // Both blocks hold the store and the callback but not this, so the component may be gone
    // before the upload ends.
    upload->setResultBlock([store, callback](const std::string& url) {
      // The store can go before the check starts, because the check needs only the URL.
      removeStore(*store);
      logLine(TellovantLogLevel::Debug, "Media upload finished: %s", url);
      // The upload's thread has nothing left to do: it runs the check.
      TUSReadyChecker::initWithURL(url, MediaUploadSettings::READY_CHECK_RETRY_COUNT)
          ->checkOnCurrentThread(
              [callback](const TUSReadyChecker::UrlMap& urls) {
                auto collection = std::make_shared<MediaUrlCollection>(urls);
                logLine(TellovantLogLevel::Debug, "Uploaded media is processed, result: %s", describe(urls));
                callback->onSuccess(std::move(collection));
              },
              [callback](const hostkit::Error& error) {
                logLine(TellovantLogLevel::Debug, "Uploaded media processing failed, error: %s", describe(error));
                // The callback gets the bare description; domain and code go to the log alone.
                fail(callback, error.description);
              });
    });
    upload->setFailureBlock([store, callback](const hostkit::Error& error) {
      removeStore(*store);
      logLine(TellovantLogLevel::Debug, "Media upload failed: %s", describe(error));
      fail(callback, error.description);
    });
    // Started last, because an outcome may arrive as soon as the upload runs and both blocks must
    // be in place by then.
    upload->resume();
  } catch (const std::exception& error) {
    if (store) removeStore(*store);
    logLine(TellovantLogLevel::Debug, "Media upload failed: %s", std::string(error.what()));
    fail(callback, error.what());
  }
}

void TellovantMediaUploaderComponent::removeAbandonedStoresOnce(const std::filesystem::path& folder) {
  // Held through the whole sweep, so a second upload starting meanwhile waits here before it
  // creates its store.
  std::lock_guard guard(sweepLock_);
  // insert reports whether the folder is new: the first upload into it goes on to sweep, later
  // ones return at once.
  if (!sweptFolders_.insert(folder).second) return;
  int64_t removed = 0;
  std::error_code error;
  // Listing errors arrive as codes and not exceptions: a missing folder gives an empty walk and an
  // error midway ends it, and neither stops the upload.
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    // The name is tested first because the folder may hold other files of the app, which must not
    // be handed to removeAbandoned.
    if (sdk::internal::core::util::Uuid::isText(entry->path().filename().native()) &&
        hostkit::TusUploadStore::removeAbandoned(entry->path())) {
      ++removed;
    }
  }
  if (removed > 0) logLine(TellovantLogLevel::Debug, "Removed %d upload stores left by earlier uploads", removed);
}

}  // namespace tellovant::ios
