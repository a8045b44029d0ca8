// A fresh app container in a new temporary folder, made the current one (hostkit::AppContainer) for
// the life of the object: the library's stores, Documents and identifiers then live in `dataPath()`,
// and the main bundle is `bundlePath()` with an Info.plist of the given entries. The previous container
// comes back and the folder is removed afterwards. Use one per test, on the test thread:
//   test_support::TemporaryAppContainer app({{"CFBundleIdentifier", std::string("com.example.app")}});
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/app_container.h"
#include "hostkit/file_manager.h"
#include "hostkit/property_list.h"

namespace tellovant::test_support {

class TemporaryAppContainer {
 public:
  using InfoEntries = std::map<std::string, hostkit::PropertyValue>;

  explicit TemporaryAppContainer(const InfoEntries& info = {{"CFBundleIdentifier", std::string("com.example.testapp")}})
      : previous_(hostkit::AppContainer::current()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tellovant-app-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = buffer.data();
    std::filesystem::create_directories(bundlePath());
    writeInfo(info);
    container_ = std::make_shared<const hostkit::AppContainer>(dataPath(),
                                                               std::make_shared<const hostkit::Bundle>(bundlePath()));
    hostkit::AppContainer::setCurrent(container_);
  }
  ~TemporaryAppContainer() {
    hostkit::AppContainer::setCurrent(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  TemporaryAppContainer(const TemporaryAppContainer&) = delete;
  TemporaryAppContainer& operator=(const TemporaryAppContainer&) = delete;

  // The folder of the app's bundle (Info.plist, the program's resources).
  std::filesystem::path bundlePath() const { return folder_ / "Bundle"; }
  // The container's data folder; created by the stores when they first write.
  std::filesystem::path dataPath() const { return folder_ / "Data"; }
  const std::shared_ptr<const hostkit::AppContainer>& container() const { return container_; }

  // Replaces the Info.plist with `bytes` (a property list in either form, entries of every kind) and
  // makes a container of the new bundle the current one.
  void replaceInfoPlist(std::string_view bytes) {
    hostkit::FileManager::writeAtomically(bundlePath() / "Info.plist", bytes, 0644);
    container_ = std::make_shared<const hostkit::AppContainer>(dataPath(),
                                                               std::make_shared<const hostkit::Bundle>(bundlePath()));
    hostkit::AppContainer::setCurrent(container_);
  }

 private:
  void writeInfo(const InfoEntries& info) const {
    hostkit::PropertyDictionary dictionary;
    for (const auto& [key, value] : info) dictionary.set(key, value);
    hostkit::FileManager::writeAtomically(bundlePath() / "Info.plist", dictionary.toBinary(), 0644);
  }

  std::shared_ptr<const hostkit::AppContainer> previous_;
  std::filesystem::path folder_;
  std::shared_ptr<const hostkit::AppContainer> container_;
};

}  // namespace tellovant::test_support
