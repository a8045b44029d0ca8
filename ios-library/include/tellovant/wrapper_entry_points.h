// Entry points for a runtime wrapper (a game engine's or another language's binding) that holds plain
// values: a referrer it received, and analytics events of its own. Both work on the library as it is
// now (made first when nothing has used it yet), may be called from any thread and return at once. A
// failure never raises: it reaches the global error handler, and the call answers false.
#pragma once

#include <cstdint>
#include <string>

#include <tellovant/types.h>

namespace tellovant {

// Stores `referrer`, the link text through which the app was installed or opened, as the referrer of
// the source with that ordinal: 0 deep link, 1 Google Play, 2 Facebook. False for another ordinal.
bool storeReferrer(const std::string& referrer, int64_t sourceOrdinal);

// Tracks the analytics event `eventName` with `eventProperties` as its properties.
bool trackAnalyticsEvent(const std::string& eventName, const TellovantDictionary& eventProperties);

}  // namespace tellovant
