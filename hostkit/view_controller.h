// The stand-in for the platform's view controllers: a controller has a view (only its frame matters
// here) and presents at most one other controller at a time, modally, which it can dismiss again.
// Nothing is drawn on this machine; what a controller shows is read by tests and the sample app, and
// system controllers (composers, the share sheet) take their user's actions from a scripting call,
// made by hand on the presented controller or by a scripted user that acts on every presentation; a
// system screen is finished once, and a later action on it does nothing.
// Like the platform's, these classes belong to the main thread: use them only there.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tellovant::hostkit {

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

class View {
 public:
  explicit View(Rect frame) : frame_(frame) {}
  const Rect& frame() const { return frame_; }
  void setFrame(Rect frame) { frame_ = frame; }

 private:
  Rect frame_;
};

class ViewController : public std::enable_shared_from_this<ViewController> {
 public:
  // A controller whose view fills a phone screen of 375 by 667 points.
  ViewController();
  virtual ~ViewController() = default;
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  const std::shared_ptr<View>& view() const { return view_; }

  // Presents `controller` over this one, then runs `completion` when given. Refused (nothing shown,
  // no completion, false) while this controller already presents one or `controller` is null or
  // already presented elsewhere, as the platform refuses it with a warning.
  bool presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                             std::function<void()> completion);
  // Dismisses the controller this one presents (or, called on a presented one, itself), then runs
  // `completion` when given. Nothing when nothing is presented.
  void dismissViewControllerAnimated(bool animated, std::function<void()> completion);

  // The controller this one presents, or null.
  const std::shared_ptr<ViewController>& presentedViewController() const { return presented_; }
  // The controller presenting this one, or null.
  std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }

  // Scripting for an app with nobody at the screen: from now on `user` is called with each controller
  // presented anywhere, on the main queue once it is shown (not within the presentation), and acts as a
  // person would, e.g. a composer's userFinishes or the share sheet's userChoosesActivity. A controller
  // dismissed before then is skipped. Null (the default): nobody acts, and the caller acts on the
  // presented controller itself.
  using ScriptedUser = std::function<void(const std::shared_ptr<ViewController>& shown)>;
  static void setScriptedUser(ScriptedUser user);

  // Keeps `object` alive as long as the controller, as the platform's associated objects do (a
  // composer's delegate that nobody else holds, say).
  void setAssociatedObject(std::shared_ptr<void> object) { associated_.push_back(std::move(object)); }

 protected:
  // For a system screen, whose user finishes it once as on the platform: true the first time it is
  // asked, false after, when the user's later action is to do nothing.
  bool finishesNow() { return !std::exchange(finished_, true); }

 private:
  std::shared_ptr<View> view_;
  std::shared_ptr<ViewController> presented_;
  std::weak_ptr<ViewController> presenting_;
  std::vector<std::shared_ptr<void>> associated_;
  bool finished_ = false;
};

// Where a controller shown as a popover (on a tablet) points from: no arrow when `arrowDirections` is 0.
struct PopoverPresentationController {
  unsigned arrowDirections = 0xF;  // any
  std::shared_ptr<View> sourceView;
  Rect sourceRect;
};

}  // namespace tellovant::hostkit
