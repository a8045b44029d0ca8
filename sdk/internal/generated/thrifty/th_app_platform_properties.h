// The app's settings for one platform as the server keeps them; both push private keys, both push
// certificates, the push app key and the in-app purchase public key are secret.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Holds one platform's push, Apple, Android, link and in-app purchase settings in a flat record,
// with the push credentials in a development and a production variant side by side. fields() gives
// each member its id and name and marks the secret ones with kSecret. That mark stands in the
// field list and not on the member, so code reading a member directly gets the plain text.
struct THAppPlatformProperties : Record<THAppPlatformProperties> {
  // Expiry values are separate 64-bit members beside the certificate texts. Each is present or
  // absent by itself, so an expiry can be set without its certificate and the other way round.
  std::optional<int64_t> pushNotificationsCertificateExpiresDev;
  std::optional<int64_t> pushNotificationsCertificateExpiresProd;
  // The mark on this key and the next three members does not follow the text once it is copied
  // into another string.
  std::optional<std::string> pushNotificationsPrivateKeyDev;
  std::optional<std::string> pushNotificationsPrivateKeyProd;
  std::optional<std::string> pushNotificationsCertificateDev;
  std::optional<std::string> pushNotificationsCertificateProd;
  std::optional<std::string> pushNotificationsEndpointDev;
  std::optional<std::string> pushNotificationsEndpointProd;
  std::optional<std::string> pushNotificationsAppKey;
  std::optional<std::string> pushNotificationsSenderId;
  // A free text and not an enum, so the compiler checks no value and a reader has to expect one it
  // does not know.
  std::optional<std::string> pushNotificationsActiveEnvironment;
  std::optional<bool> pushNotificationsStatus;
  std::optional<std::string> appleTeamId;
  std::optional<std::string> appleBundleId;
  std::optional<std::string> idExt;
  std::optional<std::string> androidCertificateFingerprint;
  std::optional<bool> enabled;
  // Independent of the certificate text: true here does not show that
  // pushNotificationsCertificateDev is present, so both need a test.
  std::optional<bool> pushNotificationsCertificateDevEnabled;
  std::optional<bool> pushNotificationsCertificateProdEnabled;
  std::optional<std::string> redirectUrl;
  std::optional<std::string> customLandingPage;
  std::optional<bool> iapEnabled;
  std::optional<bool> iapValidationEnabled;
  std::optional<std::string> iapPublicKey;

  // Ids run from 1 to 17 and from 19 to 25; 18 is not used. From
  // pushNotificationsCertificateDevEnabled on, the id is one above the position: that member is
  // the 18th with id 19, and iapPublicKey is the 24th with id 25. Numbering by position would
  // therefore shift the last seven fields.
  static constexpr auto fields() {
    // The second argument is what sets a secret entry apart, here ids 3, 4, 5, 6, 9 and 25; a new
    // credential needs it too, or it is listed like a plain field.
    return std::tuple{field<1, &THAppPlatformProperties::pushNotificationsCertificateExpiresDev>("pushNotificationsCertificateExpiresDev"),
                      field<2, &THAppPlatformProperties::pushNotificationsCertificateExpiresProd>("pushNotificationsCertificateExpiresProd"),
                      field<3, &THAppPlatformProperties::pushNotificationsPrivateKeyDev>("pushNotificationsPrivateKeyDev", kSecret),
                      field<4, &THAppPlatformProperties::pushNotificationsPrivateKeyProd>("pushNotificationsPrivateKeyProd", kSecret),
                      field<5, &THAppPlatformProperties::pushNotificationsCertificateDev>("pushNotificationsCertificateDev", kSecret),
                      field<6, &THAppPlatformProperties::pushNotificationsCertificateProd>("pushNotificationsCertificateProd", kSecret),
                      field<7, &THAppPlatformProperties::pushNotificationsEndpointDev>("pushNotificationsEndpointDev"),
                      field<8, &THAppPlatformProperties::pushNotificationsEndpointProd>("pushNotificationsEndpointProd"),
                      field<9, &THAppPlatformProperties::pushNotificationsAppKey>("pushNotificationsAppKey", kSecret),
                      field<10, &THAppPlatformProperties::pushNotificationsSenderId>("pushNotificationsSenderId"),
                      field<11, &THAppPlatformProperties::pushNotificationsActiveEnvironment>("pushNotificationsActiveEnvironment"),
                      field<12, &THAppPlatformProperties::pushNotificationsStatus>("pushNotificationsStatus"),
                      field<13, &THAppPlatformProperties::appleTeamId>("appleTeamId"),
                      field<14, &THAppPlatformProperties::appleBundleId>("appleBundleId"),
                      field<15, &THAppPlatformProperties::idExt>("idExt"),
                      field<16, &THAppPlatformProperties::androidCertificateFingerprint>("androidCertificateFingerprint"),
                      field<17, &THAppPlatformProperties::enabled>("enabled"),
                      field<19, &THAppPlatformProperties::pushNotificationsCertificateDevEnabled>("pushNotificationsCertificateDevEnabled"),
                      field<20, &THAppPlatformProperties::pushNotificationsCertificateProdEnabled>("pushNotificationsCertificateProdEnabled"),
                      field<21, &THAppPlatformProperties::redirectUrl>("redirectUrl"),
                      field<22, &THAppPlatformProperties::customLandingPage>("customLandingPage"),
                      field<23, &THAppPlatformProperties::iapEnabled>("iapEnabled"),
                      field<24, &THAppPlatformProperties::iapValidationEnabled>("iapValidationEnabled"),
                      field<25, &THAppPlatformProperties::iapPublicKey>("iapPublicKey", kSecret)};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty
