// The stand-in for the platform's application object: the one object of an app's life that owns the
// app delegate, knows whether the app is active, opens URLs and registers for remote notifications.
// It is an Object of its own class, so its methods ("setDelegate:", "openURL:"...) are a table that
// libraries can extend and exchange (hostkit/runtime.h). Its delegate is any Object; the application
// sends it the ApplicationDelegate methods it answers.
//
// An app life, as a host app or a test plays it:
//   auto app = Application::create({tellovant::libraryImage()});  // loads each library once
//   app->setDelegate(delegate);
//   app->launch();
//   app->becomeActive();
//   app->openFromURL(*Url::urlWithString("myapp://x"), "com.example.browser");
//   app->resignActive();
//
// One application lives at a time (sharedApplication). Its operations belong to the main thread
// (MainQueue::main()), except sharedApplication, applicationState and the scripted answers, which are
// safe from any thread. What it sends runs synchronously inside the call that plays the event, apart
// from the answer to registerForRemoteNotifications, which is posted to the main queue.
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "hostkit/error.h"
#include "hostkit/runtime.h"
#include "hostkit/url.h"
#include "hostkit/user_notification_center.h"

namespace tellovant::hostkit {

class Application;

// An activity the user continues in the app, such as a web page the system hands to it.
struct UserActivity {
  // The type of an activity that browses the web: its webpageURL is the page.
  static constexpr std::string_view TYPE_BROWSING_WEB = "com.hostkit.activity.browsing-web";
  std::string activityType;
  std::optional<Url> webpageURL;
};

// What the app was launched for. The user-activity dictionary holds the activity type (a text) and
// the activity itself.
struct LaunchOptions {
  using UserActivityDictionary = std::map<std::string, std::variant<std::string, UserActivity>>;
  std::optional<Url> url;
  std::optional<std::string> sourceApplication;
  std::optional<UserActivityDictionary> userActivityDictionary;
};

// The outcome an app reports for a remote notification handled in the background.
enum class BackgroundFetchResult { NewData = 0, NoData = 1, Failed = 2 };

// The app delegate's methods the application sends, each only when the delegate answers it.
struct ApplicationDelegate {
  using FetchCompletionHandler = std::function<void(BackgroundFetchResult result)>;
  using RestorationHandler = std::function<void(const std::vector<std::shared_ptr<Object>>& objects)>;

  ApplicationDelegate() = delete;

  static constexpr Selector<bool(Application&, const LaunchOptions&)> DID_FINISH_LAUNCHING_WITH_OPTIONS{
      "application:didFinishLaunchingWithOptions:"};
  static constexpr Selector<void(Application&)> DID_FINISH_LAUNCHING{"applicationDidFinishLaunching:"};
  static constexpr Selector<bool(Application&, const Url&, const std::optional<std::string>&, const std::any&)>
      OPEN_URL{"application:openURL:sourceApplication:annotation:"};
  static constexpr Selector<bool(Application&, const UserActivity&, RestorationHandler)> CONTINUE_USER_ACTIVITY{
      "application:continueUserActivity:restorationHandler:"};
  static constexpr Selector<void(Application&, const std::vector<uint8_t>&)> DID_REGISTER_FOR_REMOTE_NOTIFICATIONS{
      "application:didRegisterForRemoteNotificationsWithDeviceToken:"};
  static constexpr Selector<void(Application&, const Error&)> DID_FAIL_TO_REGISTER_FOR_REMOTE_NOTIFICATIONS{
      "application:didFailToRegisterForRemoteNotificationsWithError:"};
  static constexpr Selector<void(Application&, const NotificationPayload&)> DID_RECEIVE_REMOTE_NOTIFICATION{
      "application:didReceiveRemoteNotification:"};
  static constexpr Selector<void(Application&, const NotificationPayload&, FetchCompletionHandler)>
      DID_RECEIVE_REMOTE_NOTIFICATION_WITH_FETCH{"application:didReceiveRemoteNotification:fetchCompletionHandler:"};
  static constexpr Selector<void(Application&)> DID_BECOME_ACTIVE{"applicationDidBecomeActive:"};
  static constexpr Selector<void(Application&)> WILL_RESIGN_ACTIVE{"applicationWillResignActive:"};
};

// A library linked into the app: its name and its load step, which the application runs once, when it
// is made, before any code of the app.
struct LibraryImage {
  std::string name;
  std::function<void(Application& application)> load;
};

class Application : public Object {
 public:
  enum class State { Active, Inactive, Background };
  // Kinds of alert the app registered for (the settings of systems before version 10); a bit set.
  enum NotificationTypes : uint32_t { None = 0, Badge = 1, Sound = 2, Alert = 4 };
  using OpenURLCompletion = std::function<void(bool success)>;
  // The system's answer to registerForRemoteNotifications: the device token, or why there is none.
  using RemoteNotificationsAnswer = std::variant<std::vector<uint8_t>, Error>;

  // The application's own methods, in its class's table.
  static constexpr Selector<void(std::shared_ptr<Object>)> SET_DELEGATE{"setDelegate:"};
  static constexpr Selector<bool(const Url&)> OPEN_URL{"openURL:"};
  // Answered from system version 10 on (hostkit::Device), as the class is made.
  static constexpr Selector<void(const Url&, const std::map<std::string, std::string>&, OpenURLCompletion)>
      OPEN_URL_WITH_OPTIONS{"openURL:options:completionHandler:"};

  // The application of a new app life, in state Inactive, made the shared application after running
  // the load step of each image in order (an image whose name came before is skipped). Raises
  // std::logic_error while another application lives.
  static std::shared_ptr<Application> create(const std::vector<LibraryImage>& images = {});
  // The living application, or null.
  static std::shared_ptr<Application> sharedApplication();
  ~Application() override;

  // Sets the delegate through the class's "setDelegate:", which keeps it (strongly).
  void setDelegate(std::shared_ptr<Object> delegate);
  std::shared_ptr<Object> delegate() const;
  State applicationState() const { return state_.load(); }

  // --- The system's events, sent to the delegate -----------------------------------------------------

  // The launch: DID_FINISH_LAUNCHING_WITH_OPTIONS's answer, else DID_FINISH_LAUNCHING and true, else true.
  bool launch(const LaunchOptions& options = {});
  // Unless already active: the state becomes Active, then DID_BECOME_ACTIVE.
  void becomeActive();
  // When active: WILL_RESIGN_ACTIVE, then the state becomes Inactive.
  void resignActive();
  // Resigns active when active, then the state becomes Background.
  void enterBackground();
  // Another app opened this one with `url`: OPEN_URL's answer, false when the delegate has none.
  bool openFromURL(const Url& url, std::optional<std::string> sourceApplication, const std::any& annotation = {});
  // The user continues `activity` here: CONTINUE_USER_ACTIVITY's answer, false when it has none.
  bool continueUserActivity(const UserActivity& activity);
  // A remote notification reached the running app: DID_RECEIVE_REMOTE_NOTIFICATION_WITH_FETCH with
  // `completion` when the delegate answers it, else DID_RECEIVE_REMOTE_NOTIFICATION.
  void receiveRemoteNotification(const NotificationPayload& payload,
                                 ApplicationDelegate::FetchCompletionHandler completion = nullptr);

  // --- What the app asks of the system -------------------------------------------------------------

  // Opens `url` with the process's UrlOpener: through "openURL:" (the answer now) or
  // "openURL:options:completionHandler:" (the answer later, on the main queue).
  bool openURL(const Url& url);
  void openURL(const Url& url, const std::map<std::string, std::string>& options, OpenURLCompletion completion);

  // Asks for a device token; the scripted answer reaches the delegate later, on the main queue.
  void registerForRemoteNotifications();
  // How many times the app asked for a device token.
  size_t remoteNotificationRegistrationCount() const;
  // Scripts the answer; by default a token of 32 random bytes, made once per application.
  void setRemoteNotificationsAnswer(RemoteNotificationsAnswer answer);
  // The notification types the user allowed (systems before version 10); None until registered.
  NotificationTypes currentUserNotificationTypes() const;
  // Registers the types the app wants to use; the scripted user allows them all.
  void registerUserNotificationTypes(NotificationTypes types);

 private:
  Application();
  static std::shared_ptr<Class> makeApplicationClass();
  void runLoadSteps(const std::vector<LibraryImage>& images);
  void storeDelegate(std::shared_ptr<Object> delegate);

  std::weak_ptr<Application> self_;  // set once by create

  std::atomic<State> state_{State::Inactive};
  mutable std::mutex lock_;
  std::shared_ptr<Object> delegate_;            // guarded by lock_
  RemoteNotificationsAnswer remoteAnswer_;      // guarded by lock_
  size_t remoteRegistrations_ = 0;              // guarded by lock_
  NotificationTypes notificationTypes_ = None;  // guarded by lock_
};

}  // namespace tellovant::hostkit
