// A host app that includes only the public headers of the installed package. Exits 0 when the library
// answers as a host expects.
#include <hostkit/app_container.h>
#include <hostkit/bundle.h>
#include <stdlib.h>
#include <tellovant/app_delegate_hooks.h>
#include <tellovant/tellovant.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

int failures = 0;

// A failed check is printed and counted but does not stop the program, so one run reports every
// expectation that does not hold. The count decides the exit code at the end of main.
void expect(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "host: %s\n", what);
  ++failures;
}

}  // namespace

int main() {
  using namespace tellovant;
  // The app's data in a folder of its own, removed at the end.
  char folder[] = "/tmp/tellovant-host-XXXXXX";
  // mkdtemp writes the generated name over the six X characters, which is why the path is a
  // writable array and not a pointer to a literal. Exit code 2 tells a failed setup from a failed
  // check, which gives 1.
  if (::mkdtemp(folder) == nullptr) return 2;
  // Comes before the calls into the library, so that what they store goes to the temporary folder.
  hostkit::AppContainer::setCurrent(
      std::make_shared<hostkit::AppContainer>(folder, std::make_shared<hostkit::Bundle>(folder)));
  // The destructor removes the folder on leaving main. Locals are destroyed in reverse order, so
  // the objects created below are gone before their folder is, and the array that path points into
  // outlives this object.
  struct RemoveFolder {
    const char* path;
    ~RemoveFolder() { std::filesystem::remove_all(path); }
  } removeFolder{folder};

  expect(Tellovant_ErrorCode_IllegalArgument == 204, "error code constant");
  expect(Tellovant_ActivityFeed_GlobalFeed == "g-global", "global feed name");
  expect(TellovantConstants::allLanguageCodes().size() == 24, "language table");
  expect(Tellovant::sdkVersion() == "6.22.0", "the library's version");
  expect(TellovantVersionNumber == 6.0, "the version number symbol");

  auto post = std::make_shared<TellovantActivityPostContent>();
  post->setText("Hi");
  expect(post->description().find("self.text=Hi") != std::string::npos, "a post's content");

  TellovantUserUpdate update;
  // These are the first four of the eight bytes of a PNG signature: the data starts like a picture
  // but holds none, and the result must be null.
  const std::vector<uint8_t> notAPicture{0x89, 'P', 'N', 'G'};
  expect(Image::imageWithData(notAPicture) == nullptr, "bytes that are no picture");
  update.setAvatarUrl("https://cdn.example/a.png");
  expect(update.avatarUrl() == "https://cdn.example/a.png", "the avatar URL");

  // The query is not sent. Building it shows that the public headers and the library provide these
  // calls.
  auto query = TellovantNotificationsQuery::unread();
  query->setLimit(5);
  auto identity = TellovantAuthIdentity::facebookIdentityWithAccessToken("token");
  // A description easily ends up in a log, so the access token passed in must not appear in it.
  expect(identity->description().find("token") == std::string::npos, "identity text without its token");

  // Only a domain and a code are given, so the text has to be put together from those two. The
  // apostrophe expected below is the typographic one, not the ASCII character.
  const Error error("Tellovant", 204);
  expect(error.localizedDescription() == "The operation couldn’t be completed. (Tellovant error 204.)",
         "default error description");

  // A runtime wrapper's entry points.
  expect(trackAnalyticsEvent("ui_content_session", {{"duration", "12"}}), "a wrapper's analytics event");
  expect(storeReferrer("https://shop.example/i?tello_vant_id=9", 0), "a wrapper's deep-link referrer");
  expect(!storeReferrer("https://shop.example/i", 3), "a referrer of a source that does not exist");

  // Loaded by the application, the library hooks the class of the app's delegate.
  auto application = hostkit::Application::create({libraryImage()});
  // The class is given no methods here, so if it answers to the selector below, the method came
  // from the library's hook. The application is not launched, so the hook has to be in place once
  // the delegate is set.
  auto delegateClass = hostkit::Class::allocate("HostAppDelegate");
  application->setDelegate(std::make_shared<hostkit::Object>(delegateClass));
  expect(delegateClass->instancesRespondToSelector("applicationDidBecomeActive:"), "hooks on the delegate's class");
  // The count is reduced to 0 or 1 because a POSIX exit status keeps only its low eight bits: 256
  // failures returned as they are would read as success.
  return failures == 0 ? 0 : 1;
}
