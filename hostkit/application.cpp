/*
 * Plays one app life. create publishes the new application in a process-wide slot, runs the
 * libraries' load steps and returns it; the system's events then go to the delegate, which is
 * asked whether it answers a selector before it is sent. Calls such as setDelegate and openURL go
 * through the application's own method table, so a method a library has exchanged takes effect.
 * lock_ is released before anything is sent to the delegate, which may therefore call back into
 * the application.
 */
#include "hostkit/application.h"

#include <stdexcept>
#include <utility>

#include "hostkit/device.h"
#include "hostkit/main_queue.h"
#include "hostkit/url_opener.h"
#include "sdk/internal/core/util/random_bytes.h"

namespace tellovant::hostkit {

namespace {

std::mutex& sharedLock() {
  static std::mutex lock;
  return lock;
}

// Weak, so the slot never prolongs an app life: it expires by itself when the last owner lets go,
// and create may run again. Allocated without being destroyed, so it stays usable during static
// destruction.
std::weak_ptr<Application>& sharedSlot() {
  static auto& application = *new std::weak_ptr<Application>();
  return application;
}

std::vector<uint8_t> randomToken() {
  std::vector<uint8_t> token(32);
  sdk::internal::core::util::RandomBytes::fill(token);
  return token;
}

}  // namespace

// The application's class: one per application, so that what the libraries of one app life add to it
// stays with that life.
std::shared_ptr<Class> Application::makeApplicationClass() {
  auto type = Class::allocate("Application");
  type->addMethod(Application::SET_DELEGATE,
                  [](Object& self, std::string_view, std::shared_ptr<Object> delegate) {
                    auto& application = static_cast<Application&>(self);
                    application.storeDelegate(std::move(delegate));
                  });
  type->addMethod(Application::OPEN_URL,
                  [](Object&, std::string_view, const Url& url) { return UrlOpener::shared().openURL(url); });
  // Decided once per application: a system version changed afterwards does not add or remove the
  // method on a class already made.
  if (Device::systemVersionIsAtLeast("10")) {
    type->addMethod(Application::OPEN_URL_WITH_OPTIONS,
                    [](Object&, std::string_view, const Url& url, const std::map<std::string, std::string>&,
                       Application::OpenURLCompletion completion) {
                      UrlOpener::shared().openURL(url, std::move(completion));
                    });
  }
  return type;
}

Application::Application() : Object(makeApplicationClass()), remoteAnswer_(randomToken()) {}

std::shared_ptr<Application> Application::create(const std::vector<LibraryImage>& images) {
  std::shared_ptr<Application> application(new Application());
  // Set before the load steps, so that a step which registers for remote notifications already
  // posts a usable weak reference.
  application->self_ = application;
  {
    // The slot is filled before the load steps, so they can find the application with
    // sharedApplication. The lock covers this block only: the mutex is not recursive, and a load
    // step calling sharedApplication while it was held would deadlock.
    std::lock_guard guard(sharedLock());
    if (!sharedSlot().expired()) throw std::logic_error("another application is living");
    sharedSlot() = application;
  }
  try {
    application->runLoadSteps(images);
  } catch (...) {
    // Frees the slot even when a failed load step left a strong reference somewhere, so a later
    // create is not refused.
    std::lock_guard guard(sharedLock());
    sharedSlot().reset();
    throw;
  }
  return application;
}

std::shared_ptr<Application> Application::sharedApplication() {
  std::lock_guard guard(sharedLock());
  return sharedSlot().lock();
}

Application::~Application() = default;

void Application::runLoadSteps(const std::vector<LibraryImage>& images) {
  std::set<std::string> loaded;
  for (const auto& image : images) {
    // The first image of a name wins: for the names a, b, a the third is skipped. A name counts as
    // loaded even when its image has no load step.
    if (!loaded.insert(image.name).second) continue;
    if (image.load) image.load(*this);
  }
}

void Application::setDelegate(std::shared_ptr<Object> delegate) { send(SET_DELEGATE, std::move(delegate)); }

void Application::storeDelegate(std::shared_ptr<Object> delegate) {
  // Locals are destroyed in reverse order, so the guard unlocks first and the old delegate is
  // released after it. A delegate whose destructor calls delegate() would otherwise deadlock on
  // lock_.
  std::shared_ptr<Object> previous;  // released outside the lock
  std::lock_guard guard(lock_);
  previous = std::exchange(delegate_, std::move(delegate));
}

// Returns a strong reference, which keeps the target alive through a send even if the delegate is
// replaced meanwhile.
std::shared_ptr<Object> Application::delegate() const {
  std::lock_guard guard(lock_);
  return delegate_;
}

bool Application::launch(const LaunchOptions& options) {
  state_ = State::Inactive;
  auto target = delegate();
  if (!target) return true;
  // At most one launch method is sent: a delegate answering both gets only this one, and its
  // answer is the result.
  if (target->respondsToSelector(ApplicationDelegate::DID_FINISH_LAUNCHING_WITH_OPTIONS.name)) {
    return target->send(ApplicationDelegate::DID_FINISH_LAUNCHING_WITH_OPTIONS, *this, options);
  }
  if (target->respondsToSelector(ApplicationDelegate::DID_FINISH_LAUNCHING.name)) {
    target->send(ApplicationDelegate::DID_FINISH_LAUNCHING, *this);
  }
  return true;
}

void Application::becomeActive() {
  // The exchange tests and sets in one step, so a repeated call sends nothing. The delegate
  // already sees Active when it is told.
  if (state_.exchange(State::Active) == State::Active) return;
  auto target = delegate();
  if (target && target->respondsToSelector(ApplicationDelegate::DID_BECOME_ACTIVE.name)) {
    target->send(ApplicationDelegate::DID_BECOME_ACTIVE, *this);
  }
}

void Application::resignActive() {
  if (state_ != State::Active) return;
  auto target = delegate();
  if (target && target->respondsToSelector(ApplicationDelegate::WILL_RESIGN_ACTIVE.name)) {
    target->send(ApplicationDelegate::WILL_RESIGN_ACTIVE, *this);
  }
  // Changed only after the send, so the delegate still reads Active while it handles the coming
  // change.
  state_ = State::Inactive;
}

void Application::enterBackground() {
  // From Active the delegate is first told it resigns active; from Inactive the state changes
  // without any message.
  if (state_ == State::Active) resignActive();
  state_ = State::Background;
}

bool Application::openFromURL(const Url& url, std::optional<std::string> sourceApplication,
                              const std::any& annotation) {
  auto target = delegate();
  if (!target || !target->respondsToSelector(ApplicationDelegate::OPEN_URL.name)) return false;
  return target->send(ApplicationDelegate::OPEN_URL, *this, url, sourceApplication, annotation);
}

bool Application::continueUserActivity(const UserActivity& activity) {
  auto target = delegate();
  if (!target || !target->respondsToSelector(ApplicationDelegate::CONTINUE_USER_ACTIVITY.name)) return false;
  return target->send(ApplicationDelegate::CONTINUE_USER_ACTIVITY, *this, activity,
                      ApplicationDelegate::RestorationHandler([](const auto&) {}));
}

void Application::receiveRemoteNotification(const NotificationPayload& payload,
                                            ApplicationDelegate::FetchCompletionHandler completion) {
  auto target = delegate();
  if (!target) return;
  if (target->respondsToSelector(ApplicationDelegate::DID_RECEIVE_REMOTE_NOTIFICATION_WITH_FETCH.name)) {
    // An empty std::function throws when called, so the delegate is given one that does nothing
    // and can report its result without a check.
    if (!completion) completion = [](BackgroundFetchResult) {};
    target->send(ApplicationDelegate::DID_RECEIVE_REMOTE_NOTIFICATION_WITH_FETCH, *this, payload,
                 std::move(completion));
  } else if (target->respondsToSelector(ApplicationDelegate::DID_RECEIVE_REMOTE_NOTIFICATION.name)) {
    target->send(ApplicationDelegate::DID_RECEIVE_REMOTE_NOTIFICATION, *this, payload);
  }
}

bool Application::openURL(const Url& url) { return send(OPEN_URL, url); }

void Application::openURL(const Url& url, const std::map<std::string, std::string>& options,
                          OpenURLCompletion completion) {
  send(OPEN_URL_WITH_OPTIONS, url, options, std::move(completion));
}

void Application::registerForRemoteNotifications() {
  RemoteNotificationsAnswer answer;
  {
    std::lock_guard guard(lock_);
    ++remoteRegistrations_;
    // The answer is copied at the time of the request: scripting another one afterwards affects
    // later requests only.
    answer = remoteAnswer_;
  }
  // The weak reference lets the application end while the answer waits; the answer is then
  // dropped. The delegate is looked up when the answer runs, so one set after the request still
  // receives it.
  MainQueue::main().post([weak = self_, answer = std::move(answer)] {
    auto application = weak.lock();
    if (!application) return;
    auto target = application->delegate();
    if (!target) return;
    if (const auto* token = std::get_if<std::vector<uint8_t>>(&answer)) {
      if (target->respondsToSelector(ApplicationDelegate::DID_REGISTER_FOR_REMOTE_NOTIFICATIONS.name)) {
        target->send(ApplicationDelegate::DID_REGISTER_FOR_REMOTE_NOTIFICATIONS, *application, *token);
      }
    } else if (target->respondsToSelector(ApplicationDelegate::DID_FAIL_TO_REGISTER_FOR_REMOTE_NOTIFICATIONS.name)) {
      target->send(ApplicationDelegate::DID_FAIL_TO_REGISTER_FOR_REMOTE_NOTIFICATIONS, *application,
                   std::get<Error>(answer));
    }
  });
}

size_t Application::remoteNotificationRegistrationCount() const {
  std::lock_guard guard(lock_);
  return remoteRegistrations_;
}

void Application::setRemoteNotificationsAnswer(RemoteNotificationsAnswer answer) {
  std::lock_guard guard(lock_);
  remoteAnswer_ = std::move(answer);
}

Application::NotificationTypes Application::currentUserNotificationTypes() const {
  std::lock_guard guard(lock_);
  return notificationTypes_;
}

void Application::registerUserNotificationTypes(NotificationTypes types) {
  std::lock_guard guard(lock_);
  // Replaces the earlier set instead of adding to it: registering Badge and Sound (3), then Alert
  // (4), leaves 4, not 7.
  notificationTypes_ = types;
}

}  // namespace tellovant::hostkit
