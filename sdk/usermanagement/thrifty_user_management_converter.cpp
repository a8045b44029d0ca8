/*
 * Translates between core types and wire records field by field, with the argument type selecting
 * the convert overload. An outgoing sign-in request nests the session properties, which in turn
 * use the runtime and operating system mappings. An incoming reply is unpacked into the user, push
 * configuration, application info and upload settings. Required parts that are missing raise an
 * exception, while several optional ones fall back to defaults. Each result is built in a local
 * object, so a conversion that fails hands nothing half-filled to its caller.
 */
#include "sdk/usermanagement/thrifty_user_management_converter.h"

#include <string>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/text_utils.h"
#include "sdk/internal/generated/thrifty/wire_enum.h"
#include "sdk/usermanagement/identity_access_helper.h"
#include "sdk/usermanagement/private_user_access_helper.h"
#include "sdk/usermanagement/public_user_access_helper.h"

namespace tellovant::sdk::usermanagement {

namespace thrifty = internal::generated::thrifty;
using internal::core::MediaUploadSettings;
using internal::core::OperationSystem;
using internal::core::SuperProperties;
using internal::core::exception::NullPointerException;
using pushnotifications::PushNotificationsConfig;

namespace {

// The runtime constant named `text`, ignoring letter case as SdkUtils::isUnity does, so a runtime the
// library treats as Unity elsewhere also authenticates. IllegalArgumentException with the text otherwise.
thrifty::THSdkRuntime runtimeOf(const std::string& text) {
  using Runtime = thrifty::WireEnum<thrifty::THSdkRuntime>;
  for (const auto runtime : Runtime::values()) {
    // The whole text has to match: "unity" finds the constant named UNITY, while "unity3d" matches
    // none and ends in the exception below.
    if (internal::core::util::TextUtils::equalsIgnoreAsciiCase(Runtime::name(runtime), text)) return runtime;
  }
  throw internal::core::exception::IllegalArgumentException(text);
}

}  // namespace

thrifty::THSdkAuthRequest ThriftyUserManagementConverter::convert(const AuthRequest& request) {
  // Has to come before the nested conversion below, which takes a reference and therefore
  // dereferences this pointer.
  if (!request.getSuperProperties()) throw NullPointerException(std::string("superProperties can not be null"));
  thrifty::THSdkAuthRequest wire;
  wire.userId = request.getUserId();
  wire.appId = request.getAppId();
  wire.password = request.getPassword();
  // Selects the SuperProperties overload, whose exceptions for a missing or unknown runtime or
  // missing network information pass straight out of this method.
  wire.sessionProperties = convert(*request.getSuperProperties());
  return wire;
}

// Fills the record from one getter after another. The header makes the reading order part of the
// contract, so a new field should not reorder the existing calls.
thrifty::THSuperProperties ThriftyUserManagementConverter::convert(SuperProperties& properties) {
  thrifty::THSuperProperties wire;
  wire.appName = properties.getAppName();
  wire.appPackageName = properties.getAppPackageName();
  wire.appVersionPublic = properties.getAppVersionName();
  wire.appVersionInternal = properties.getAppVersionCode();
  const auto runtime = properties.getSdkRuntime();
  // runtimeOf needs an actual text, so an absent runtime is told apart here from an unknown one,
  // which raises IllegalArgumentException instead.
  if (!runtime) throw NullPointerException(std::string("sdkRuntime can not be null"));
  wire.sdkRuntime = runtimeOf(*runtime);
  wire.sdkRuntimeVersion = properties.getSdkRuntimeVersion();
  wire.sdkWrapperVersion = properties.getSdkWrapperVersion();
  wire.sdkVersion = properties.getSdkVersion();
  wire.sdkLanguage = properties.getSdkLanguage();
  wire.localTime = properties.getLocalTime();
  wire.deviceTimezone = properties.getTimeZone();
  wire.deviceOs = convert(properties.getOperatingSystemName());
  wire.deviceOsVersion = properties.getOperatingSystemVersion();
  wire.deviceCarrier = properties.getCarrier();
  wire.deviceLanguage = properties.getDeviceLanguageCode();
  wire.deviceManufacturer = properties.getManufacturer();
  wire.deviceModel = properties.getModel();
  wire.deviceIdfa = properties.getDeviceIdfa();
  wire.deviceIdfv = properties.getDeviceIdfv();
  // The network information is requested once for the type and again for the subtype. Each result
  // gets its own null check, because a present first result does not guarantee a present second
  // one.
  const auto forType = properties.getDeviceNetworkInformation();
  if (!forType) throw NullPointerException(std::string("deviceNetworkInformation can not be null"));
  wire.deviceNetworkType = forType->getNetworkType();
  const auto forSubType = properties.getDeviceNetworkInformation();
  if (!forSubType) throw NullPointerException(std::string("deviceNetworkInformation can not be null"));
  wire.deviceNetworkSubType = forSubType->getNetworkSubType();
  wire.deviceJailbroken = properties.isDeviceJailbroken();
  return wire;
}

std::optional<thrifty::THDeviceOs> ThriftyUserManagementConverter::convert(OperationSystem os) {
  switch (os) {
    case OperationSystem::ANDROID:
      return thrifty::THDeviceOs::ANDROID;
    case OperationSystem::IOS:
      return thrifty::THDeviceOs::IOS;
    // Any other system yields an empty optional, so deviceOs stays unset in the session properties
    // and the request goes on without it instead of failing.
    default:
      return std::nullopt;
  }
}

// Builds the session reply piece by piece. The user and the application info are each checked just
// before they are dereferenced, so a reply lacking both reports the user first.
std::shared_ptr<AuthResponse> ThriftyUserManagementConverter::convert(const thrifty::THSdkAuthResponse& response) {
  auto converted = std::make_shared<AuthResponse>();
  converted->setSessionId(response.sessionId);
  converted->setServerTime(response.serverTime.value_or(0));
  if (!response.user) throw NullPointerException(std::string("user can not be null"));
  converted->setPrivateUser(convert(*response.user));
  // There are three cases. With platform properties and a status, both values are taken over; with
  // properties but no status, push counts as disabled yet the sender id is still passed on;
  // without properties, push is disabled and the sender id is an empty string.
  if (const auto& platform = response.appPlatformProperties) {
    converted->setPushNotificationsConfigs(std::make_shared<PushNotificationsConfig>(
        platform->pushNotificationsStatus.value_or(false), platform->pushNotificationsSenderId));
  } else {
    converted->setPushNotificationsConfigs(std::make_shared<PushNotificationsConfig>(false, std::string()));
  }
  if (!response.applicationInfo) throw NullPointerException(std::string("applicationInfo can not be null"));
  const auto& info = *response.applicationInfo;
  // Shared as a pointer to const, so holders of the response can read the application info but not
  // change it through this pointer.
  converted->setApplicationInfo(
      std::make_shared<const internal::core::ApplicationInfo>(info.name, info.iconUrl, info.properties));
  converted->setMediaUploadSettings(convertUploadSettings(response));
  return converted;
}

std::shared_ptr<MediaUploadSettings> ThriftyUserManagementConverter::convertUploadSettings(
    const thrifty::THSdkAuthResponse& response) {
  // The endpoint and the size limit are handed over as received, without a check or a default
  // here.
  auto settings = std::make_shared<MediaUploadSettings>(response.uploadEndpoint, response.uploadFileSizeLimit);
  // Without chunk sizes in the reply no setter is called, and the settings keep the values
  // MediaUploadSettings was constructed with.
  if (response.uploadChunkSize) {
    const auto& chunks = *response.uploadChunkSize;
    settings->setUploadChunkSize(MediaUploadSettings::UPLOAD_SIZE_WIFI, chunks.wifi);
    settings->setUploadChunkSize(MediaUploadSettings::UPLOAD_SIZE_LTE, chunks.lte);
    // The wire record names its 3G size tg.
    settings->setUploadChunkSize(MediaUploadSettings::UPLOAD_SIZE_3G, chunks.tg);
    settings->setUploadChunkSize(MediaUploadSettings::UPLOAD_SIZE_OTHER, chunks.other);
  }
  return settings;
}

std::shared_ptr<PrivateUser> ThriftyUserManagementConverter::convert(const thrifty::THPrivateUser& user) {
  // Absent public or private properties become empty maps, so the builder is given a map either
  // way. Name, avatar URL and password go in as they are, absent or not.
  auto converted = PrivateUser::Builder(user.id)
                       .setPassword(user.password)
                       .setDisplayName(user.displayName)
                       .setAvatarUrl(user.avatarUrl)
                       .setIdentities(convert(user.identities))
                       .setPublicProperties(user.publicProperties.value_or(PropertyMap()))
                       .setPrivateProperties(user.privateProperties.value_or(PropertyMap()))
                       .build();
  // The internal maps are set after the build, through the access helpers, and keep their absence:
  // unlike the maps above, they get no empty default.
  PrivateUserAccessHelper::setInternalPrivateProperties(*converted, user.internalPrivateProperties);
  PublicUserAccessHelper::setInternalPublicProperties(*converted, user.internalPublicProperties);
  return converted;
}

std::shared_ptr<PublicUser> ThriftyUserManagementConverter::convert(const thrifty::THPublicUser& user) {
  // Follows the same path as the private user, without the password and the private maps, which a
  // public record does not supply here.
  auto converted = PublicUser::Builder(user.id)
                       .setAvatarUrl(user.avatarUrl)
                       .setDisplayName(user.displayName)
                       .setIdentities(convert(user.identities))
                       .setPublicProperties(user.publicProperties.value_or(PropertyMap()))
                       .build();
  PublicUserAccessHelper::setInternalPublicProperties(*converted, user.internalPublicProperties);
  return converted;
}

std::shared_ptr<UserReference> ThriftyUserManagementConverter::convert(const thrifty::THUserReference& reference) {
  return UserReference::Builder(reference.id)
      .setAvatarUrl(reference.avatarUrl)
      .setDisplayName(reference.displayName)
      .build();
}

PropertyMap ThriftyUserManagementConverter::convert(
    const std::optional<std::vector<thrifty::THIdentity>>& identities) {
  PropertyMap converted;
  if (!identities) return converted;
  for (const auto& identity : *identities) {
    // A record without a provider has no key to file it under; the server never sends one.
    if (!identity.provider) continue;
    // insert_or_assign makes the later record win: provider "a" with id "1" and then "a" with "2"
    // leaves "a" mapped to "2". A missing provider id is stored as an empty text, so the provider
    // itself still shows up.
    converted.insert_or_assign(*identity.provider, identity.providerId.value_or(""));
  }
  return converted;
}

// The access token travels only in this direction: the list conversion above reads just the
// provider and its user id.
thrifty::THIdentity ThriftyUserManagementConverter::convert(const AuthIdentity& identity) {
  const IdentityAccessHelper access(identity);
  thrifty::THIdentity wire;
  wire.accessToken = access.getAccessToken();
  wire.provider = access.getProviderId();
  wire.providerId = access.getProviderUserId();
  return wire;
}

// Reuses the record type that replies use for a private user. The id, password and identities are
// left unset, so an update does not send them.
thrifty::THPrivateUser ThriftyUserManagementConverter::convert(const UserUpdateInternal& update) {
  thrifty::THPrivateUser wire;
  wire.displayName = update.getDisplayName();
  wire.avatarUrl = update.getAvatarUrl();
  wire.publicProperties = update.getPublicProperties();
  wire.privateProperties = update.getPrivateProperties();
  wire.internalPublicProperties = update.getPublicInternalProperties();
  wire.internalPrivateProperties = update.getPrivateInternalProperties();
  return wire;
}

thrifty::THUsersQuery ThriftyUserManagementConverter::convert(const UsersQuery& query) {
  thrifty::THUsersQuery wire;
  // The search text travels in the wire field called name.
  wire.name = query.getQuery();
  wire.limit = query.getLimit();
  return wire;
}

}  // namespace tellovant::sdk::usermanagement
