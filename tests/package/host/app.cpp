// A host app as the README shows it: the app's Info.plist holds its app id under
// "tellovant.sdk.AppId"; the library, loaded with the app, initialises itself at launch. Built against
// the installed package, not run (it would talk to the production API).
#include <hostkit/application.h>
#include <hostkit/main_queue.h>
#include <tellovant/app_delegate_hooks.h>
#include <tellovant/tellovant.h>

#include <cstdio>
#include <memory>

int main() {
  using namespace tellovant;
  auto& mainQueue = hostkit::MainQueue::main();
  mainQueue.bindToCurrentThread();

  // The app's life: the library is loaded before the app's code and hooks the app's delegate.
  auto application = hostkit::Application::create({libraryImage()});
  application->setDelegate(std::make_shared<hostkit::Object>(hostkit::Class::allocate("AppDelegate")));
  application->launch();

  // Blocks run on the main thread.
  Tellovant::executeWhenInitialized([] {
    std::printf("signed in as %s\n", TellovantUser::userId().value_or("?").c_str());
    TellovantUser::setDisplayName(
        "Ann", [] { std::puts("display name set"); },
        [](const Error& error) { std::printf("failed: %s\n", error.localizedDescription().c_str()); });
  });
  mainQueue.run();
}
