/*
 * Builds the sample app's install on disk and drives one launch of the app on it. The install
 * writes the Info.plist and wraps bundle and data folder in a container, which activate makes
 * current; that has to happen before a life is constructed. A life then stores the server choice,
 * creates the application, attaches a delegate, launches and becomes active. The delegate reports
 * back through two shared values that the life reads.
 */
#include "examples/sample_app.h"

#include <cstdint>
#include <utility>

#include "hostkit/bundle.h"
#include "hostkit/file_manager.h"
#include "hostkit/property_list.h"
#include "hostkit/user_defaults.h"

namespace tellovant::sample {

namespace {

using hostkit::Application;
using hostkit::ApplicationDelegate;

// The library's settings in the app's user defaults that choose its API server: 2 is the build's
// testing endpoint over plain HTTP, where a developer's local emulator answers.
constexpr const char* kServerChoiceKey = "tellovant.Tellovant_olvex_configuration";
constexpr int64_t kTestingOverHttp = 2;

// The app delegate of this life: a class of its own, as each process of a real app has its classes.
std::shared_ptr<hostkit::Object> makeDelegate(std::shared_ptr<bool> launched,
                                              std::shared_ptr<std::optional<std::vector<uint8_t>>> token) {
  // The handlers hold their own shared pointers to the flag and the token, so they stay valid
  // however long the delegate lives, even past the SampleAppLife that reads them.
  auto type = hostkit::Class::allocate("SampleAppDelegate");
  type->addMethod(ApplicationDelegate::DID_FINISH_LAUNCHING_WITH_OPTIONS,
                  [launched](hostkit::Object&, std::string_view, Application&, const hostkit::LaunchOptions&) {
                    *launched = true;
                    return true;
                  });
  type->addMethod(ApplicationDelegate::DID_REGISTER_FOR_REMOTE_NOTIFICATIONS,
                  [token](hostkit::Object&, std::string_view, Application&, const std::vector<uint8_t>& bytes) {
                    *token = bytes;
                  });
  return std::make_shared<hostkit::Object>(std::move(type));
}

}  // namespace

// The Info.plist is written before the Bundle is made from its folder. Existing folders are
// accepted, and the plist is written anew each time.
SampleInstall::SampleInstall(std::filesystem::path folder, const std::string& appId) {
  const auto bundle = folder / "SampleApp.app";
  std::filesystem::create_directories(bundle);
  hostkit::PropertyDictionary info;
  info.set(hostkit::Bundle::IDENTIFIER_KEY, std::string(kBundleIdentifier));
  info.set("CFBundleName", std::string("Tellovant Sample"));
  info.set("CFBundleShortVersionString", std::string("1.0"));
  info.set("tellovant.sdk.AppId", appId);
  info.set("tellovant.sdk.AutoRegisterForPush", true);
  hostkit::FileManager::writeAtomically(bundle / hostkit::Bundle::INFO_PLIST, info.toBinary(), 0644);
  container_ = std::make_shared<const hostkit::AppContainer>(folder / "Data",
                                                             std::make_shared<const hostkit::Bundle>(bundle));
}

void SampleInstall::activate() const { hostkit::AppContainer::setCurrent(container_); }

SampleAppLife::SampleAppLife(const std::vector<hostkit::LibraryImage>& libraries,
                             const hostkit::LaunchOptions& options) {
  // The server choice is stored and flushed before the application exists, because the library
  // initialises itself during launch; set later, it would come after that start.
  auto defaults = hostkit::UserDefaults::standardUserDefaults();
  defaults->setObjectForKey(kServerChoiceKey, kTestingOverHttp);
  defaults->flush();

  application_ = Application::create(libraries);
  // The delegate must be set before launch, or the launch callback would find no receiver and
  // launched() would stay false.
  application_->setDelegate(makeDelegate(launched_, deviceToken_));
  application_->launch(options);
  application_->becomeActive();
}

// The application is declared last among the members, so after this call it is released first,
// before the life's own hold on the flag and the token.
SampleAppLife::~SampleAppLife() { application_->enterBackground(); }

}  // namespace tellovant::sample
