/*
 * Plays the scripted user's choice on a share sheet. The three actions go ahead only if
 * finishesNow() agrees, and they meet in finish(), which dismisses the sheet before it calls the
 * completion handler. Only a picked activity asks the item sources, and their answers are stored
 * before that call, so the handler can already read them through shared().
 */
#include "hostkit/activity_view_controller.h"

#include <algorithm>
#include <utility>

#include "hostkit/device.h"

namespace tellovant::hostkit {

ActivityViewController::ActivityViewController(std::vector<std::shared_ptr<ActivityItemSource>> items,
                                               std::vector<std::string>)
    : items_(std::move(items)) {
  if (Device::userInterfaceIdiom() == UserInterfaceIdiom::Pad) popover_ = std::make_shared<PopoverPresentationController>();
}

bool ActivityViewController::userChoosesActivity(std::string_view activityType) {
  // The exclusion is tested first, so an excluded type never gets as far as finishesNow().
  if (std::ranges::find(excluded_, activityType) != excluded_.end() || !finishesNow()) return false;
  Shared shared{std::string(activityType), {}, {}};
  for (const auto& item : items_) {
    shared.items.push_back(item->itemForActivityType(activityType));
    shared.subjects.push_back(item->subjectForActivityType(activityType));
  }
  shared_ = std::move(shared);
  finish(std::string(activityType), true, std::nullopt);
  return true;
}

void ActivityViewController::userCancels() {
  if (finishesNow()) finish(std::nullopt, false, std::nullopt);
}

void ActivityViewController::userFailsActivity(std::string_view activityType, Error error) {
  if (finishesNow()) finish(std::string(activityType), false, std::move(error));
}

void ActivityViewController::finish(const std::optional<std::string>& activityType, bool completed,
                                    const std::optional<Error>& error) {
  // Needs a sheet owned by a shared_ptr; otherwise shared_from_this() throws std::bad_weak_ptr.
  auto self = shared_from_this();  // the handler may drop the last other reference
  dismissViewControllerAnimated(true, nullptr);
  if (handler_) handler_(activityType, completed, {}, error);
}

}  // namespace tellovant::hostkit
