#include "ios-library/Internal/Utils/tellovant_utils.h"

#include <utility>

#include "hostkit/main_queue.h"

namespace tellovant::ios {

void runOnMainThread(std::function<void()> block) {
  if (!TellovantUtils::isValidBlock(block)) return;
  hostkit::MainQueue::main().perform(std::move(block));
}

}  // namespace tellovant::ios
