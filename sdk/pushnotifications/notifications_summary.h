// The result of sending notifications. Immutable.
#pragma once

#include <cstdint>

namespace tellovant::sdk::pushnotifications {

// How many notifications a send delivered.
class NotificationsSummary {
 public:
  explicit NotificationsSummary(int32_t successfullySentCount) : successfullySentCount_(successfullySentCount) {}

  int32_t getSuccessfullySentCount() const { return successfullySentCount_; }

 private:
  int32_t successfullySentCount_;
};

}  // namespace tellovant::sdk::pushnotifications
