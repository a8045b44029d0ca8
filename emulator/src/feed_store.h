// The emulator's activity feeds, per app: posts and comments with their likes and reports, sticky
// posts, and the tags found in posts.
// Thread-safe; it takes the state's lock only to check a session or read a user, never while
// holding its own.
#pragma once

#include "emulator/src/emulator_state.h"

namespace tellovant::emulator {

class FeedStore {
 public:
  // `state` must outlive the store.
  explicit FeedStore(EmulatorState& state) : state_(state) {}
  FeedStore(const FeedStore&) = delete;
  FeedStore& operator=(const FeedStore&) = delete;

 private:
  EmulatorState& state_;
};

}  // namespace tellovant::emulator
