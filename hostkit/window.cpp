#include "hostkit/window.h"

namespace tellovant::hostkit {

Window& Window::keyWindow() {
  static Window window;
  return window;
}

}  // namespace tellovant::hostkit
