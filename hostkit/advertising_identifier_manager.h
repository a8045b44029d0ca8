// The interface of the advertising framework's identifier manager, which a library reaches only
// through RuntimeClasses, because an app may leave the framework out. An app that offers it registers
// its shared manager under the framework class's name. Implementations must be thread-safe.
#pragma once

#include <optional>
#include <string>

namespace tellovant::hostkit {

class AdvertisingIdentifierManager {
 public:
  virtual ~AdvertisingIdentifierManager() = default;

  // The advertising identifier as UUID text; all zeros while the user limits ad tracking, none when
  // the platform has none.
  virtual std::optional<std::string> advertisingIdentifier() = 0;
};

}  // namespace tellovant::hostkit
