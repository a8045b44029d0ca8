// The platform's Fingerprint: the seven device values of the referral fingerprint, taken from
// TellovantSystemInformation. Stateless; thread-safe.
#pragma once

#include "sdk/internal/core/fingerprint.h"

namespace tellovant::ios {

class TellovantFingerprintComponent final : public sdk::internal::core::Fingerprint {
 public:
  int32_t getScreenHeight() override;
  int32_t getScreenWidth() override;
  float getDensity() override;
  std::string getOperatingSystemName() override;
  std::string getOperatingSystemVersion() override;
  std::string getDeviceBrand() override;
  std::string getDeviceModel() override;
};

}  // namespace tellovant::ios
