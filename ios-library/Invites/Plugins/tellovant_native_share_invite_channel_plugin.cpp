/*
 * Shows the system share sheet for an invite and reports the outcome together with the activity
 * the user picked. The internal present method wraps subject and text in one shared item, sets the
 * excluded activities and installs a completion handler before it presents. The public present
 * method is empty, because usesInternalPresentation directs the adapter to the internal one.
 */
#include "ios-library/Invites/Plugins/tellovant_native_share_invite_channel_plugin.h"

#include <map>
#include <typeinfo>
#include <utility>
#include <vector>

#include "hostkit/device.h"
#include "ios-library/Invites/Plugins/tellovant_invite_plugin_support.h"
#include "sdk/internal/analytics/analytics_event_details.h"

namespace tellovant::ios {

namespace {

using Properties = TellovantInternalInvitePresentation::Properties;

std::vector<std::string> excludedActivityTypes() {
  using Type = hostkit::ActivityType;
  std::vector<std::string> types;
  for (const auto type : {Type::PRINT, Type::ASSIGN_TO_CONTACT, Type::ADD_TO_READING_LIST, Type::COPY_TO_PASTEBOARD,
                          Type::SAVE_TO_CAMERA_ROLL, Type::MESSAGE, Type::MAIL}) {
    types.emplace_back(type);
  }
  // Added at run time because this type is excluded from 9.0 on; below that the list has just the
  // seven entries above.
  if (hostkit::Device::systemVersionIsAtLeast("9.0")) types.emplace_back(Type::OPEN_IN_IBOOKS);
  return types;
}

// No activity gives no properties at all, not an empty map; a picked one gives a map of one entry.
Properties propertiesOf(const std::optional<std::string>& activityType) {
  if (!activityType) return std::nullopt;
  using sdk::internal::analytics::AnalyticsEventDetails;
  return std::map<std::string, std::string>{{std::string(AnalyticsEventDetails::Properties::SUB_PROVIDER), *activityType}};
}

}  // namespace

bool TellovantNativeShareInviteChannelPlugin::isAvailableForDevice(const TellovantInviteChannel&) { return true; }

void TellovantNativeShareInviteChannelPlugin::presentPluginWithInviteChannel(
    const std::shared_ptr<TellovantInviteChannel>&, const std::shared_ptr<TellovantInvitePackage>&,
    const std::shared_ptr<hostkit::ViewController>&, SuccessBlock, CancelBlock, FailureBlock) {}

// The exact type is compared, so a subclass that leaves this method alone answers false and is
// presented through presentPluginWithInviteChannel, which it has to override to show anything.
bool TellovantNativeShareInviteChannelPlugin::usesInternalPresentation() const {
  return typeid(*this) == typeid(TellovantNativeShareInviteChannelPlugin);
}

void TellovantNativeShareInviteChannelPlugin::internalPresentPluginWithInviteChannel(
    const std::shared_ptr<TellovantInviteChannel>&, const std::shared_ptr<TellovantInvitePackage>& package,
    const std::shared_ptr<hostkit::ViewController>& viewController,
    InternalSuccessBlock success, InternalCancelBlock cancel,
    InternalFailureBlock failure) {
  auto item = std::make_shared<TellovantSharedItem>(package->subject(), package->text());
  auto sheet = std::make_shared<hostkit::ActivityViewController>(
      std::vector<std::shared_ptr<hostkit::ActivityItemSource>>{item}, std::vector<std::string>{});
  sheet->setExcludedActivityTypes(excludedActivityTypes());
  sheet->setCompletionWithItemsHandler([success = std::move(success), cancel = std::move(cancel), failure](
                                           const std::optional<std::string>& activityType, bool completed,
                                           const std::vector<std::string>&, const std::optional<hostkit::Error>& error) {
    const auto properties = propertiesOf(activityType);
    // `completed` is tested first, so it wins over an error passed along with it; when there is
    // neither, the outcome is a cancel. The blocks may be empty and are tested before the call.
    if (completed) {
      if (success) success(properties);
    } else if (error) {
      if (failure) failure(errorOf(error), properties);
    } else if (cancel) {
      cancel(properties);
    }
  });
  // Where the sheet is a popover it needs an anchor: a 1 by 1 rectangle at the middle of the view,
  // with no arrow. A frame of 768 by 1024 gives the point (384, 512).
  if (const auto& popover = sheet->popoverPresentationController()) {
    const auto& frame = viewController->view()->frame();
    popover->arrowDirections = 0;
    popover->sourceView = viewController->view();
    popover->sourceRect = hostkit::Rect{frame.width / 2, frame.height / 2, 1, 1};
  }
  // No activity has been picked when presenting fails, so the error goes out without properties.
  presentOrFail(sheet, [failure](const Error& error) {
    if (failure) failure(error, std::nullopt);
  });
}

}  // namespace tellovant::ios
