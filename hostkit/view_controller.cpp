/*
 * Links presenting and presented controllers and lets a scripted user act on each presentation.
 * The presenter owns the controller it shows, which points back weakly, so the pair forms no
 * ownership cycle.
 */
#include "hostkit/view_controller.h"

#include <cstdio>
#include <utility>

#include "hostkit/main_queue.h"

namespace tellovant::hostkit {

namespace {

ViewController::ScriptedUser& scriptedUser() {
  static auto& user = *new ViewController::ScriptedUser();
  return user;
}

}  // namespace

void ViewController::setScriptedUser(ScriptedUser user) { scriptedUser() = std::move(user); }

ViewController::ViewController() : view_(std::make_shared<View>(Rect{0, 0, 375, 667})) {}

bool ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool,
                                           std::function<void()> completion) {
  if (!controller || presented_ || controller->presentingViewController()) {
    std::fprintf(stderr, "Warning: attempt to present a view controller that can not be presented\n");
    return false;
  }
  presented_ = controller;
  controller->presenting_ = weak_from_this();
  if (completion) completion();
  if (const auto& user = scriptedUser()) {
    // Captures a copy of the user, so replacing the scripted user later does not affect this post,
    // and a weak pointer, so the queue does not keep a dismissed controller alive.
    MainQueue::main().post([user, shown = std::weak_ptr<ViewController>(controller)] {
      const auto stillShown = shown.lock();
      if (stillShown && stillShown->presentingViewController()) user(stillShown);
    });
  }
  return true;
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
  if (!presented_) {
    // If A presents B and B presents nothing, dismissing B lands here and passes to A, which drops
    // B.
    if (auto presenting = presentingViewController()) presenting->dismissViewControllerAnimated(animated, std::move(completion));
    return;
  }
  presented_->presenting_.reset();
  presented_.reset();
  if (completion) completion();
}

}  // namespace tellovant::hostkit
