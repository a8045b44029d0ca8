/*
 * Tests how an app's data folder and its program folder are found, created and read. Most tests
 * build a temporary container, write or touch files in it, and compare what the container, its
 * bundle and the file manager report with the paths on disk. The first test instead changes the
 * environment and asks for the default container. Where a later run or a damaged folder matters, a
 * test constructs further containers or bundles over chosen paths.
 */
#include "hostkit/app_container.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/file_manager.h"
#include "tests/support/file_mode.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temporary_app_container.h"

namespace tellovant::hostkit {
namespace {

namespace fs = std::filesystem;

using test_support::ScopedEnvironment;

TEST(AppContainerTest, TheDefaultContainerIsNamedAfterTheAppUnderTheDataHome) {
  // On Linux this link gives the path of the running test binary, so the expected values follow
  // its real name and folder.
  const auto program = fs::read_symlink("/proc/self/exe");
  {
    ScopedEnvironment xdg("XDG_DATA_HOME", "/srv/data");
    auto container = AppContainer::makeDefault();
    EXPECT_EQ(container->mainBundle()->bundlePath(), program.parent_path());
    // The test program's folder has no Info.plist, so the program's name stands in for the identifier.
    EXPECT_EQ(container->root(), fs::path("/srv/data") / program.filename());
    EXPECT_EQ(container->preferencesFile(),
              fs::path("/srv/data") / program.filename() / "Library/Preferences" / (program.filename().string() + ".plist"));
  }
  // A relative data home does not count, so the root falls back to .local/share under HOME, here
  // /home/someone/.local/share plus the program's name.
  ScopedEnvironment relative("XDG_DATA_HOME", "relative/ignored");
  ScopedEnvironment home("HOME", "/home/someone");
  EXPECT_EQ(AppContainer::makeDefault()->root(), fs::path("/home/someone/.local/share") / program.filename());
}

TEST(AppContainerTest, TheBundleReadsItsInfoPlistAndNamesTheContainersFiles) {
  test_support::TemporaryAppContainer app({{"CFBundleIdentifier", std::string("com.example.shop")},
                                           {"CFBundleVersion", std::string("42")},
                                           {"tellovant.sdk.AutoInitSdk", false}});
  auto container = AppContainer::current();
  // Compares the pointers, not the paths: the current container has to be the very object the
  // fixture made.
  EXPECT_EQ(container, app.container());
  const auto& bundle = *Bundle::mainBundle();
  EXPECT_EQ(bundle.bundleIdentifier(), "com.example.shop");
  EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleVersion"), PropertyValue(std::string("42")));
  EXPECT_EQ(bundle.objectForInfoDictionaryKey("tellovant.sdk.AutoInitSdk"), PropertyValue(false));
  // An absent key gives no value at all, which keeps it apart from the stored false above.
  EXPECT_EQ(bundle.objectForInfoDictionaryKey("missing"), std::nullopt);
  EXPECT_EQ(container->preferencesFile(), app.dataPath() / "Library/Preferences/com.example.shop.plist");
  EXPECT_EQ(container->credentialsDirectory(), app.dataPath() / "Library/Credentials");

  EXPECT_EQ(test_support::fileModeOf(container->documentsDirectory()), 0700u);
  EXPECT_EQ(container->applicationSupportDirectory(), app.dataPath() / "Library/Application Support");
  EXPECT_EQ(test_support::fileModeOf(container->applicationSupportDirectory()), 0700u);
}

TEST(AppContainerTest, MakingAContainerInstallsTheAppAndItsBundleDatesFromTheInstallAtTheEarliest) {
  test_support::TemporaryAppContainer app;
  for (const auto* folder : {"Documents", "Library/Application Support", "Library/Caches", "Library/Preferences"}) {
    EXPECT_TRUE(fs::is_directory(app.dataPath() / folder)) << folder;
    EXPECT_EQ(test_support::fileModeOf(app.dataPath() / folder), 0700u) << folder;
  }
  // The creation date of Documents stands for the install date in the comparisons below, which
  // would mean nothing with a date of zero.
  const double installed = FileManager::creationDate(app.dataPath() / "Documents");
  ASSERT_GT(installed, 0);
  // Sets the program folder's access and modification times to whole seconds. Callers pass a
  // floored value, so the same number can be compared exactly afterwards. A failed ASSERT leaves
  // only this lambda, not the test.
  const auto touchBundle = [&](double when) {
    const struct timespec times[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, app.bundlePath().c_str(), times, 0), 0);
  };
  // A program folder older than its container was installed with it.
  touchBundle(std::floor(installed) - 600);
  // The later of the two dates is reported: ten minutes before the install loses to it, and an
  // hour after it wins below.
  EXPECT_EQ(app.container()->bundleModificationDate(), installed);
  // One changed after the install was updated then.
  touchBundle(std::floor(installed) + 3600);
  EXPECT_EQ(app.container()->bundleModificationDate(), std::floor(installed) + 3600);
  // One that can not be read has no date of its own: the install's stands.
  const AppContainer unreadable(app.dataPath(), std::make_shared<const Bundle>(app.dataPath() / "Missing.app"));
  EXPECT_EQ(unreadable.bundleModificationDate(), installed);

  // The container of a later run keeps the install's folders and dates.
  const AppContainer later(app.dataPath(), std::make_shared<const Bundle>(app.bundlePath()));
  // Constructing a container over existing folders must not make them anew, or the install date
  // would move with each run.
  EXPECT_EQ(FileManager::creationDate(later.documentsDirectory()), installed);
  // A container that can not be written to is still made; its folders fail when asked for.
  const AppContainer unwritable(app.bundlePath() / "Info.plist" / "Data", std::make_shared<const Bundle>(app.bundlePath()));
  // Info.plist is a file, so no folder can be made below it. The constructor lets that pass and
  // the accessor raises the error.
  EXPECT_THROW(unwritable.documentsDirectory(), std::system_error);
}

TEST(AppContainerTest, ABundleWithoutAReadableInfoPlistHasNoEntries) {
  test_support::TemporaryAppContainer app;
  const auto folder = app.dataPath() / "Broken.app";
  fs::create_directories(folder);
  // The text stops inside the key element, so it can not be parsed as XML. The temporary stream is
  // closed at the end of the statement, before the bundle reads the file.
  std::ofstream(folder / "Info.plist") << "<plist><dict><key>unterminated";
  EXPECT_EQ(Bundle(folder).bundleIdentifier(), std::nullopt);
  EXPECT_EQ(Bundle(app.dataPath() / "Missing.app").objectForInfoDictionaryKey("CFBundleIdentifier"), std::nullopt);
}

TEST(AppContainerTest, TheBundleListsTheUrlSchemesOfItsInfoPlistAndFindsItsResources) {
  test_support::TemporaryAppContainer app;
  std::ofstream(app.bundlePath() / "Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>CFBundleURLTypes</key><array>
    <dict><key>CFBundleURLName</key><string>main</string>
          <key>CFBundleURLSchemes</key><array><string>myapp</string><string>myapp-dev</string></array></dict>
    <dict><key>CFBundleURLSchemes</key><array><integer>7</integer><string>fb123</string></array></dict>
    <dict><key>CFBundleURLName</key><string>no schemes</string></dict>
  </array>
  <key>LSApplicationQueriesSchemes</key><array><string>whatsapp</string></array>
</dict></plist>)";
  std::ofstream(app.bundlePath() / "embedded.mobileprovision") << "profile";
  fs::create_directories(app.bundlePath() / "Folder.bundle");

  // A new bundle is made once the files are written, so the results do not depend on when the
  // fixture's own bundle read its list.
  const Bundle bundle(app.bundlePath());
  // The schemes of all URL types are joined in document order. The first type gives two, the
  // second gives fb123 while its integer 7 is skipped, and the third has no scheme list and adds
  // none.
  EXPECT_EQ(bundle.urlSchemes(), (std::vector<std::string>{"myapp", "myapp-dev", "fb123"}));
  EXPECT_EQ(bundle.queriedUrlSchemes(), std::vector<std::string>{"whatsapp"});
  EXPECT_EQ(bundle.pathForResource("embedded", "mobileprovision"), app.bundlePath() / "embedded.mobileprovision");
  EXPECT_EQ(bundle.pathForResource("missing", "mobileprovision"), std::nullopt);
  // Folder.bundle exists but is a directory, and only a file counts as a resource here.
  EXPECT_EQ(bundle.pathForResource("Folder", "bundle"), std::nullopt);
  EXPECT_EQ(bundle.pathForResource("../Bundle/embedded", "mobileprovision"), std::nullopt);
  EXPECT_TRUE(Bundle(app.dataPath()).urlSchemes().empty());
}

}  // namespace
}  // namespace tellovant::hostkit
