// Facts about the device for referral matching, implemented by the platform layer and read once per
// app-open request. Safe to call from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace tellovant::sdk::internal::core {

class Fingerprint {
 public:
  virtual ~Fingerprint() = default;

  // Screen size in pixels.
  virtual int32_t getScreenHeight() = 0;
  virtual int32_t getScreenWidth() = 0;
  // Pixels per display point.
  virtual float getDensity() = 0;
  virtual std::string getOperatingSystemName() = 0;
  virtual std::string getOperatingSystemVersion() = 0;
  virtual std::string getDeviceBrand() = 0;
  virtual std::string getDeviceModel() = 0;
};

}  // namespace tellovant::sdk::internal::core
