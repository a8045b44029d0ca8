// A Fingerprint for tests: a fixed device, the same on every call. Stateless and thread-safe.
#pragma once

#include <cstdint>
#include <string>

#include "sdk/internal/core/fingerprint.h"

namespace tellovant::test_support {

class FixedFingerprint final : public sdk::internal::core::Fingerprint {
 public:
  int32_t getScreenHeight() override { return 640; }
  int32_t getScreenWidth() override { return 320; }
  float getDensity() override { return 2.0F; }
  std::string getOperatingSystemName() override { return "iOS"; }
  std::string getOperatingSystemVersion() override { return "17.0"; }
  std::string getDeviceBrand() override { return "Apple"; }
  std::string getDeviceModel() override { return "iPhone"; }
};

}  // namespace tellovant::test_support
