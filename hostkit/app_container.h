// The stand-in for an app's sandbox: the folder where one app keeps its data (user defaults, protected
// credentials, Documents...) and the app's main bundle. A host chooses the container at start-up with
// setCurrent, before the library runs; without a choice the current container is made on first use
// from the running program: its folder is the main bundle, and the data folder is named after the
// bundle identifier (the program's file name when Info.plist gives none) under $XDG_DATA_HOME, or
// ~/.local/share when that is not set. A container is immutable; current and setCurrent are
// thread-safe. Making a container installs the app in it, as the platform does: its standard folders
// (Documents, Library/Application Support, Library/Caches, Library/Preferences) are created (mode 0700)
// when missing, so the Documents folder dates the install; a folder removed later is created again
// when asked for.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "hostkit/bundle.h"

namespace tellovant::hostkit {

class AppContainer {
 public:
  // A container whose data lives under `root`, for the app of `mainBundle` (not null).
  AppContainer(std::filesystem::path root, std::shared_ptr<const Bundle> mainBundle);

  // The container in use; made from the running program on first use unless one was set.
  static std::shared_ptr<const AppContainer> current();
  // Makes `container` (not null) the one in use. Stores the library opened before keep their files.
  static void setCurrent(std::shared_ptr<const AppContainer> container);
  // The container made from the running program, as current() makes it.
  static std::shared_ptr<const AppContainer> makeDefault();

  const std::filesystem::path& root() const { return root_; }
  const std::shared_ptr<const Bundle>& mainBundle() const { return mainBundle_; }

  // When the app's bundle was put in place, in seconds since 1970, as the platform dates it: the bundle
  // folder's modification, but never before the install (the Documents folder's creation), since the
  // platform writes the bundle when it installs the app. A program folder older than its container was
  // installed with it; one changed after it was updated. 0 when neither date can be read.
  double bundleModificationDate() const;

  // <root>/Documents, created when missing.
  std::filesystem::path documentsDirectory() const;
  // <root>/Library; not created here.
  std::filesystem::path libraryDirectory() const;
  // <root>/Library/Application Support, the app's own files, created (0700) when missing.
  std::filesystem::path applicationSupportDirectory() const;
  // <root>/Library/Caches, files the app can make again, created (0700) when missing.
  std::filesystem::path cachesDirectory() const;
  // The user-defaults file: <root>/Library/Preferences/<name>.plist, named like the default folder.
  std::filesystem::path preferencesFile() const;
  // The folder of the protected credential store: <root>/Library/Credentials; not created here.
  std::filesystem::path credentialsDirectory() const;

 private:
  // The bundle identifier when it is usable as a file name, else the program's file name.
  static std::string folderNameFor(const Bundle& bundle);

  std::filesystem::path root_;
  std::shared_ptr<const Bundle> mainBundle_;
};

}  // namespace tellovant::hostkit
