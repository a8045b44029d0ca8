// The stand-in for the platform's share sheet: the app gives the items to share (through item
// sources that answer per activity) and the activity types to leave out, and presents it; the user
// then picks an activity, cancels, or the activity fails, after which the sheet dismisses itself and
// calls the completion handler. The user is scripted (userChoosesActivity, userCancels,
// userFailsActivity). On a tablet the sheet is shown as a popover and offers its popover settings.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/error.h"
#include "hostkit/view_controller.h"

namespace tellovant::hostkit {

// The system's activity types.
struct ActivityType {
  ActivityType() = delete;
  static constexpr std::string_view POST_TO_FACEBOOK = "com.apple.UIKit.activity.PostToFacebook";
  static constexpr std::string_view POST_TO_TWITTER = "com.apple.UIKit.activity.PostToTwitter";
  static constexpr std::string_view MESSAGE = "com.apple.UIKit.activity.Message";
  static constexpr std::string_view MAIL = "com.apple.UIKit.activity.Mail";
  static constexpr std::string_view PRINT = "com.apple.UIKit.activity.Print";
  static constexpr std::string_view COPY_TO_PASTEBOARD = "com.apple.UIKit.activity.CopyToPasteboard";
  static constexpr std::string_view ASSIGN_TO_CONTACT = "com.apple.UIKit.activity.AssignToContact";
  static constexpr std::string_view SAVE_TO_CAMERA_ROLL = "com.apple.UIKit.activity.SaveToCameraRoll";
  static constexpr std::string_view ADD_TO_READING_LIST = "com.apple.UIKit.activity.AddToReadingList";
  static constexpr std::string_view AIR_DROP = "com.apple.UIKit.activity.AirDrop";
  static constexpr std::string_view OPEN_IN_IBOOKS = "com.apple.UIKit.activity.OpenInIBooks";
};

// Gives the sheet what to share, per activity.
class ActivityItemSource {
 public:
  virtual ~ActivityItemSource() = default;
  // What stands for the item before an activity is picked.
  virtual std::string placeholderItem() = 0;
  // The item the activity `activityType` shares.
  virtual std::optional<std::string> itemForActivityType(std::string_view activityType) = 0;
  // The subject the activity uses, where it has one (mail).
  virtual std::optional<std::string> subjectForActivityType(std::string_view activityType) = 0;
};

class ActivityViewController final : public ViewController {
 public:
  using CompletionWithItemsHandler =
      std::function<void(const std::optional<std::string>& activityType, bool completed,
                         const std::vector<std::string>& returnedItems, const std::optional<Error>& error)>;
  // What the picked activity received.
  struct Shared {
    std::string activityType;
    std::vector<std::optional<std::string>> items;
    std::vector<std::optional<std::string>> subjects;
  };

  // A sheet sharing `items`; `applicationActivities` names extra activities of the app.
  ActivityViewController(std::vector<std::shared_ptr<ActivityItemSource>> items,
                         std::vector<std::string> applicationActivities);

  void setExcludedActivityTypes(std::vector<std::string> types) { excluded_ = std::move(types); }
  const std::vector<std::string>& excludedActivityTypes() const { return excluded_; }
  void setCompletionWithItemsHandler(CompletionWithItemsHandler handler) { handler_ = std::move(handler); }
  // The popover settings on a tablet (Device::userInterfaceIdiom Pad); null on a phone.
  const std::shared_ptr<PopoverPresentationController>& popoverPresentationController() const { return popover_; }

  // Scripting: the user picks `activityType`, which shares every item; false (nothing happens) when
  // that type is excluded or the sheet was finished. Then the sheet dismisses itself and reports it completed.
  bool userChoosesActivity(std::string_view activityType);
  // Scripting: the user closes the sheet without an activity.
  void userCancels();
  // Scripting: the picked activity fails with `error`.
  void userFailsActivity(std::string_view activityType, Error error);

  // What the picked activity received; none before a pick.
  const std::optional<Shared>& shared() const { return shared_; }

 private:
  void finish(const std::optional<std::string>& activityType, bool completed, const std::optional<Error>& error);

  const std::vector<std::shared_ptr<ActivityItemSource>> items_;
  std::vector<std::string> excluded_;
  CompletionWithItemsHandler handler_;
  std::shared_ptr<PopoverPresentationController> popover_;
  std::optional<Shared> shared_;
};

}  // namespace tellovant::hostkit
