// The URL schemes, besides http and https, that the library opens for the app: the app's own (the URL
// types of its Info.plist) and those of other apps it declares it opens (LSApplicationQueriesSchemes).
// A URL of any other scheme (a file, script or data URL, for instance) is never opened for the app.
// Thread-safe.
#pragma once

#include <string>
#include <vector>

namespace tellovant::ios {

// The schemes of the main bundle, each once, in the order the Info.plist lists them.
std::vector<std::string> appOpenableUrlSchemes();

}  // namespace tellovant::ios
