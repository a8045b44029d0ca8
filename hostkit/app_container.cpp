/*
 * Decides where the app's files live and holds the process's current container. current() builds a
 * default on first use, from the running program's folder and the user's data home, unless
 * setCurrent() has already put one in place; both work under one lock. The documents, application
 * support and caches methods create their folder on each call, while the library, preferences and
 * credentials methods only compute a path.
 */
#include "hostkit/app_container.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "hostkit/file_manager.h"

namespace tellovant::hostkit {

namespace fs = std::filesystem;

namespace {

std::mutex& containerLock() {
  static std::mutex lock;
  return lock;
}

// Returns the shared pointer itself by reference, so callers must hold containerLock() while they
// use it.
std::shared_ptr<const AppContainer>& currentContainer() {
  static auto& container = *new std::shared_ptr<const AppContainer>();  // never destroyed, as the other holders
  return container;
}

// Empty when the link can not be read; the default container then gets an empty bundle path, and
// the folder name can fall back to "app".
fs::path programPath() {
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : program;
}

// A relative XDG_DATA_HOME is passed over: with "data" there and HOME set to "/home/me", the
// result is "/home/me/.local/share".
fs::path dataHome() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) return xdg;
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share";
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  // A result of 0 with found still null means that the user has no entry. pw_dir points into
  // buffer, so the path is built from it before buffer goes away.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    return fs::path(found->pw_dir) / ".local" / "share";
  }
  return fs::temp_directory_path();
}

bool usableAsFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

AppContainer::AppContainer(fs::path root, std::shared_ptr<const Bundle> mainBundle)
    : root_(std::move(root)), mainBundle_(std::move(mainBundle)) {
  if (!mainBundle_) throw std::invalid_argument("an app container needs a main bundle");
  // The platform makes these folders when it installs the app, so their dates are the install's. A
  // container that can not be written still is made: its users fail when they ask for a folder.
  for (const auto& folder : {root_ / "Documents", libraryDirectory() / "Application Support",
                             libraryDirectory() / "Caches", libraryDirectory() / "Preferences"}) {
    try {
      FileManager::createPrivateDirectory(folder);
    } catch (const std::exception&) {
      // The first failure ends the loop, so the folders after it are not tried.
      break;
    }
  }
}

std::shared_ptr<const AppContainer> AppContainer::current() {
  std::lock_guard guard(containerLock());
  auto& container = currentContainer();
  // Runs under the lock, so that two threads can not build two defaults. Nothing called from
  // makeDefault() may call current() or setCurrent(), as the mutex is not recursive.
  if (!container) container = makeDefault();
  return container;
}

void AppContainer::setCurrent(std::shared_ptr<const AppContainer> container) {
  if (!container) throw std::invalid_argument("the app container can not be null");
  std::lock_guard guard(containerLock());
  currentContainer() = std::move(container);
}

std::shared_ptr<const AppContainer> AppContainer::makeDefault() {
  auto bundle = std::make_shared<const Bundle>(programPath().parent_path());
  return std::make_shared<const AppContainer>(dataHome() / folderNameFor(*bundle), bundle);
}

fs::path AppContainer::documentsDirectory() const {
  auto documents = root_ / "Documents";
  FileManager::createPrivateDirectory(documents);
  return documents;
}

double AppContainer::bundleModificationDate() const {
  const double installed = FileManager::creationDate(root_ / "Documents");
  // A bundle without a date counts as 0, so the later of the two is then the creation date of
  // Documents.
  return std::max(FileManager::modificationDate(mainBundle_->bundlePath()).value_or(0), installed);
}

fs::path AppContainer::libraryDirectory() const { return root_ / "Library"; }

fs::path AppContainer::applicationSupportDirectory() const {
  auto folder = libraryDirectory() / "Application Support";
  FileManager::createPrivateDirectory(folder);
  return folder;
}

fs::path AppContainer::cachesDirectory() const {
  auto folder = libraryDirectory() / "Caches";
  FileManager::createPrivateDirectory(folder);
  return folder;
}

fs::path AppContainer::preferencesFile() const {
  return libraryDirectory() / "Preferences" / (folderNameFor(*mainBundle_) + ".plist");
}

fs::path AppContainer::credentialsDirectory() const { return libraryDirectory() / "Credentials"; }

// Names both the default container's folder and the preferences file, as in "com.example.game" and
// "com.example.game.plist", so a change here makes the app lose sight of data it has stored. An
// identifier such as "a/b" is refused, because it would add a path level.
std::string AppContainer::folderNameFor(const Bundle& bundle) {
  if (auto identifier = bundle.bundleIdentifier(); identifier && usableAsFileName(*identifier)) {
    return *identifier;
  }
  auto program = programPath().filename().string();
  return usableAsFileName(program) ? program : "app";
}

}  // namespace tellovant::hostkit
