// The sample host app as a device holds it: an install (the app's bundle with its Info.plist, and its
// data container) and the lives of the app on it. An app life is one launch of the process: the
// stand-in application is made with the libraries the app links, the app's delegate is set, and the
// app is launched; the library initialises itself at launch from the app id in the Info.plist.
//
// The app uses the library only through its public classes (<tellovant/...>) and the platform's
// stand-ins (hostkit). Everything here belongs to the main thread.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/app_container.h"
#include "hostkit/application.h"
#include "hostkit/runtime.h"

namespace tellovant::sample {

// One install of the sample app: a folder holding the bundle (Info.plist) and the data container.
class SampleInstall {
 public:
  static constexpr const char* kBundleIdentifier = "com.tellovant.sample";

  // An install in `folder` (made when missing) for the app `appId`.
  SampleInstall(std::filesystem::path folder, const std::string& appId);
  SampleInstall(const SampleInstall&) = delete;
  SampleInstall& operator=(const SampleInstall&) = delete;

  // Makes this install's container the device's current one: the app that launches next is this one.
  void activate() const;
  const std::shared_ptr<const hostkit::AppContainer>& container() const { return container_; }

 private:
  std::shared_ptr<const hostkit::AppContainer> container_;
};

// One life of the app: from the launch to the end of the process. The install must be the current one.
class SampleAppLife {
 public:
  // Makes the application with `libraries` loaded, sets the app's delegate and launches the app with
  // `options`, then makes it active. The library's settings choose the API server of the build's
  // testing endpoint (TV_API_TESTING_HOST), over plain HTTP.
  SampleAppLife(const std::vector<hostkit::LibraryImage>& libraries, const hostkit::LaunchOptions& options = {});
  // The app goes to the background and the process ends.
  ~SampleAppLife();
  SampleAppLife(const SampleAppLife&) = delete;
  SampleAppLife& operator=(const SampleAppLife&) = delete;

  hostkit::Application& application() { return *application_; }
  // Whether the app's own launch method ran.
  bool launched() const { return *launched_; }
  // The device token the system gave the app, once it registered for remote notifications.
  const std::optional<std::vector<uint8_t>>& deviceToken() const { return *deviceToken_; }

 private:
  std::shared_ptr<bool> launched_ = std::make_shared<bool>(false);
  std::shared_ptr<std::optional<std::vector<uint8_t>>> deviceToken_ =
      std::make_shared<std::optional<std::vector<uint8_t>>>();
  std::shared_ptr<hostkit::Application> application_;
};

}  // namespace tellovant::sample
