// How a sent invite reports its end: exactly one of the three, on the main thread. The platform layer
// implements it around the host's success, cancel and failure blocks.
#pragma once

#include "sdk/tellovant_exception.h"

namespace tellovant::sdk::invites {

class InviteCallback {
 public:
  virtual ~InviteCallback() = default;

  // The channel handed the invite over.
  virtual void onComplete() = 0;
  // The user backed out.
  virtual void onCancel() = 0;
  // The invite failed with `error`.
  virtual void onError(TellovantExceptionPtr error) = 0;
};

}  // namespace tellovant::sdk::invites
