/*
 * Keeps the process-wide set of service types that have an account, and plays the user finishing a
 * compose sheet. The set starts empty, so no service is available until setAvailableServiceTypes
 * replaces it.
 */
#include "hostkit/compose_view_controller.h"

#include <mutex>
#include <utility>

namespace tellovant::hostkit {

namespace {
struct Accounts {
  std::mutex lock;
  std::set<std::string, std::less<>> serviceTypes;
};
Accounts& accounts() {
  static auto& instance = *new Accounts();
  return instance;
}
}  // namespace

bool ComposeViewController::isAvailableForServiceType(std::string_view serviceType) {
  std::lock_guard guard(accounts().lock);
  return accounts().serviceTypes.contains(serviceType);
}

void ComposeViewController::setAvailableServiceTypes(std::set<std::string, std::less<>> serviceTypes) {
  std::lock_guard guard(accounts().lock);
  accounts().serviceTypes = std::move(serviceTypes);
}

void ComposeViewController::userFinishes(ComposeViewControllerResult result) {
  if (!finishesNow()) return;
  // Holds the controller until the handler has returned, since the dismissal may release its last
  // other owner. The controller must already be owned by a shared_ptr.
  auto self = shared_from_this();
  dismissViewControllerAnimated(true, nullptr);
  if (handler_) handler_(result);
}

}  // namespace tellovant::hostkit
