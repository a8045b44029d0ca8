/*
 * Answers each session property by passing the question to TellovantSystemInformation, adapting
 * the result where the interface wants another type. The runtime, runtime version and wrapper
 * version also need the injected reader, which is handed along with each call. The SDK's version
 * and language do not come from there: one is a build constant, the other is looked up through the
 * default injector's resolver. Nothing is cached here, so a later call can give a different
 * answer.
 */
#include "ios-library/Internal/ComponentProviders/Components/tellovant_super_properties_component.h"

#include <cmath>

#include "ios-library/Internal/ComponentProviders/Components/tellovant_system_information.h"
#include "sdk/internal/generated/tellovant_build_config.h"
#include "sdk/internal/l10n/localization_app_repo.h"
#include "sdk/language_codes.h"

namespace tellovant::ios {

using sdk::internal::core::DeviceNetworkInformation;
using sdk::internal::core::OperationSystem;
using Info = TellovantSystemInformation;

TellovantSuperPropertiesComponent::TellovantSuperPropertiesComponent() {
  // Injection writes the reader into metaDataReader_ through the member pointer listed in
  // tellovant_dependencies, so a further injected field needs its own entry there.
  TellovantInjection::inject(*this, tellovant_dependencies());
}

TellovantDependencies<TellovantSuperPropertiesComponent> TellovantSuperPropertiesComponent::tellovant_dependencies() {
  return TellovantInjection::dependenciesForClass<TellovantSuperPropertiesComponent>(
      {tellovantProperty("metaDataReader", &TellovantSuperPropertiesComponent::metaDataReader_)});
}

OperationSystem TellovantSuperPropertiesComponent::getOperatingSystemName() { return OperationSystem::IOS; }

std::optional<std::string> TellovantSuperPropertiesComponent::getAppName() { return Info::appName(); }

std::optional<std::string> TellovantSuperPropertiesComponent::getAppPackageName() { return Info::packageName(); }

std::optional<std::string> TellovantSuperPropertiesComponent::getOperatingSystemVersion() { return Info::OSVersion(); }

std::optional<std::string> TellovantSuperPropertiesComponent::getAppVersionName() { return Info::appVersionName(); }

std::optional<std::string> TellovantSuperPropertiesComponent::getAppVersionCode() { return Info::appVersionCode(); }

std::optional<std::string> TellovantSuperPropertiesComponent::getSdkVersion() {
  return std::string(sdk::internal::generated::TellovantBuildConfig::SDK_VERSION);
}

std::optional<std::string> TellovantSuperPropertiesComponent::getSdkRuntime() {
  // A null reader is acceptable here and in the two getters below: the default runtime, or an
  // empty version, is returned instead.
  return Info::sdkRuntime(metaDataReader_);
}

std::optional<std::string> TellovantSuperPropertiesComponent::getSdkRuntimeVersion() {
  return Info::sdkRuntimeVersion(metaDataReader_);
}

std::optional<std::string> TellovantSuperPropertiesComponent::getSdkWrapperVersion() {
  return Info::sdkWrapperVersion(metaDataReader_);
}

std::optional<std::string> TellovantSuperPropertiesComponent::getSdkLanguage() {
  // The facade's language: "en" until a language is stored.
  auto resolver = TellovantInjector::defaultInjector().getComponentResolver();
  // With no resolver there is no repository to ask, so the default language is returned rather
  // than none.
  if (!resolver) return std::string(sdk::LanguageCodes::DEFAULT_LANGUAGE);
  // The resolver is fetched on every call instead of being kept, so the language comes from the
  // resolver in use now and not from the one present at construction.
  return resolver->getRepository<sdk::internal::l10n::LocalizationAppRepo>()->getLanguageOrDefault();
}

std::optional<std::string> TellovantSuperPropertiesComponent::getTimeZone() { return Info::currentTimezone(); }

int64_t TellovantSuperPropertiesComponent::getCurrentTimestamp() {
  // The fraction of a second is dropped, not rounded: 1700000000.9 becomes 1700000000.
  return static_cast<int64_t>(std::trunc(Info::currentTimestamp()));
}

std::optional<std::string> TellovantSuperPropertiesComponent::getLocalTime() {
  // Built from the same whole seconds as getCurrentTimestamp, as plain digits: 1700000000 gives
  // the text "1700000000".
  return std::to_string(static_cast<int32_t>(getCurrentTimestamp()));
}

int64_t TellovantSuperPropertiesComponent::getSystemUpTime() {
  // Whole seconds since the device started, cut in the same way: 59.9 gives 59.
  return static_cast<int64_t>(std::trunc(Info::systemUpTime()));
}

std::optional<std::string> TellovantSuperPropertiesComponent::getDeviceLanguageCode() {
  return Info::deviceLanguageCode();
}

std::optional<std::string> TellovantSuperPropertiesComponent::getCarrier() { return Info::carrier(); }

std::optional<std::string> TellovantSuperPropertiesComponent::getManufacturer() { return Info::manufacturer(); }

std::optional<std::string> TellovantSuperPropertiesComponent::getModel() { return Info::model(); }

std::optional<std::string> TellovantSuperPropertiesComponent::getDeviceIdfa() { return Info::deviceIdfa(); }

std::optional<std::string> TellovantSuperPropertiesComponent::getDeviceIdfv() { return Info::deviceIdfv(); }

bool TellovantSuperPropertiesComponent::isNewInstall() { return Info::isNewInstall(); }

std::shared_ptr<DeviceNetworkInformation> TellovantSuperPropertiesComponent::getDeviceNetworkInformation() {
  // A new object is made on each call, so a caller holding an earlier one keeps the values of that
  // moment. The subtype is none unless the device is on the cellular network.
  return std::make_shared<DeviceNetworkInformation>(Info::networkType(), Info::networkSubType());
}

bool TellovantSuperPropertiesComponent::isDeviceJailbroken() { return Info::isDeviceJailbroken(); }

}  // namespace tellovant::ios
