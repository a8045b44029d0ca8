// The host's listener for changes of the current user (after initialisation, a user reset or a switch of
// user). It is called on the main thread.
#pragma once

namespace tellovant::sdk::usermanagement {

class OnUserChangedListener {
 public:
  virtual ~OnUserChangedListener() = default;

  virtual void onUserChanged() = 0;
};

}  // namespace tellovant::sdk::usermanagement
