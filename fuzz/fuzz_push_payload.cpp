// Parses arbitrary bytes as a remote-notification payload, the way the platform's push handling hands
// it over: the whole payload searched for the library's data, with and without the alert's text and
// title, and as the product data object itself. Parsing may fail only with PushPayloadException or the
// Notification's IllegalArgumentException; a visible container answers every query.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/log/log_helper.h"
#include "sdk/pushnotifications/notification_container.h"
#include "sdk/pushnotifications/visible_notification_container.h"

using namespace tellovant::sdk::pushnotifications;

namespace {

void inspect(const std::shared_ptr<NotificationContainer>& container) {
  if (!container) std::abort();
  auto visible = std::dynamic_pointer_cast<VisibleNotificationContainer>(container);
  if (container->isSilent() != !visible) std::abort();
  if (!visible) return;
  if (!visible->getNotification() || !visible->toJsonString()) std::abort();
  (void)visible->isInitRequired();
  (void)visible->isForUser(std::string("1"));
  (void)visible->getAnalyticsId();
  (void)visible->getNotification()->toString();
}

template <class Parse>
void attempt(Parse parse) {
  try {
    inspect(parse());
  } catch (const PushPayloadException&) {
  } catch (const tellovant::sdk::internal::core::exception::IllegalArgumentException&) {
  }
}

}  // namespace

// The dropped payloads' log lines would only slow the run down.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tellovant::sdk::internal::core::log::LogHelper::setLogLevel(tellovant::sdk::internal::core::log::Log::Level::OFF);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view payload(reinterpret_cast<const char*>(data), size);
  attempt([&] { return NotificationContainer::createByLookUpTellovantData(payload); });
  attempt([&] {
    return NotificationContainer::createByLookUpTellovantData(payload, std::string("body"), std::string("title"));
  });
  attempt([&] { return NotificationContainer::createFromJson(payload); });
  (void)NotificationContainer::tryCreateByLookUpTellovantData(payload);
  return 0;
}
