/*
 * Merges two scheme lists of the main bundle, dropping repeats without regard to ASCII case. The
 * first spelling stays: own "MyApp" with queried "myapp" and "maps" gives "MyApp", "maps".
 */
#include "ios-library/Internal/Utils/tellovant_url_schemes.h"

#include <algorithm>

#include "hostkit/bundle.h"
#include "sdk/internal/core/util/text_utils.h"

namespace tellovant::ios {

std::vector<std::string> appOpenableUrlSchemes() {
  const auto bundle = hostkit::Bundle::mainBundle();
  std::vector<std::string> schemes;
  for (const auto* list : {&bundle->urlSchemes(), &bundle->queriedUrlSchemes()}) {
    for (const auto& scheme : *list) {
      const bool known = std::ranges::any_of(schemes, [&scheme](const std::string& other) {
        return sdk::internal::core::util::TextUtils::equalsIgnoreAsciiCase(scheme, other);
      });
      if (!known) schemes.push_back(scheme);
    }
  }
  return schemes;
}

}  // namespace tellovant::ios
