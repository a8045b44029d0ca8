// The stand-in for the application's key window: the one window whose root view controller the app's
// screens, and the library's presentations, start from. The key window exists from its first use with
// a plain root view controller; a host may set its own root. Main thread only, like the platform's.
#pragma once

#include <memory>
#include <utility>

#include "hostkit/view_controller.h"

namespace tellovant::hostkit {

class Window {
 public:
  // The application's key window.
  static Window& keyWindow();

  Window() : rootViewController_(std::make_shared<ViewController>()) {}
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::shared_ptr<ViewController>& rootViewController() const { return rootViewController_; }
  void setRootViewController(std::shared_ptr<ViewController> controller) { rootViewController_ = std::move(controller); }

 private:
  std::shared_ptr<ViewController> rootViewController_;
};

}  // namespace tellovant::hostkit
