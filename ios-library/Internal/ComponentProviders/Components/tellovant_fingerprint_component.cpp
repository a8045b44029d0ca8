/*
 * Answers the core's questions about the device by passing each one straight to the system
 * information class. Only the screen values are converted to the core's number types, and nothing
 * is kept between calls.
 */
#include "ios-library/Internal/ComponentProviders/Components/tellovant_fingerprint_component.h"

#include "ios-library/Internal/ComponentProviders/Components/tellovant_system_information.h"

namespace tellovant::ios {

// The core wants a whole number, so a fractional size would lose its fraction: 667.5 would become
// 667.
int32_t TellovantFingerprintComponent::getScreenHeight() {
  return static_cast<int32_t>(TellovantSystemInformation::screenHeight());
}

int32_t TellovantFingerprintComponent::getScreenWidth() {
  return static_cast<int32_t>(TellovantSystemInformation::screenWidth());
}

float TellovantFingerprintComponent::getDensity() { return static_cast<float>(TellovantSystemInformation::density()); }

std::string TellovantFingerprintComponent::getOperatingSystemName() { return TellovantSystemInformation::OSName(); }

std::string TellovantFingerprintComponent::getOperatingSystemVersion() {
  return TellovantSystemInformation::OSVersion();
}

std::string TellovantFingerprintComponent::getDeviceBrand() { return TellovantSystemInformation::manufacturer(); }

std::string TellovantFingerprintComponent::getDeviceModel() { return TellovantSystemInformation::model(); }

}  // namespace tellovant::ios
