/*
 * Makes the key window on the heap, never destroying it.
 */
#include "hostkit/window.h"

namespace tellovant::hostkit {

Window& Window::keyWindow() {
  static auto& window = *new Window();
  return window;
}

}  // namespace tellovant::hostkit
