// Converts the session and user types of the core into the server's wire records and back. Static
// operations only; holds no state and is safe from any thread. Wire records start empty: a field not
// set here is not written. Texts and maps pass as they are; users get their own copies of the maps.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "sdk/internal/core/operation_system.h"
#include "sdk/internal/core/super_properties.h"
#include "sdk/internal/generated/thrifty/th_device_os.h"
#include "sdk/internal/generated/thrifty/th_identity.h"
#include "sdk/internal/generated/thrifty/th_private_user.h"
#include "sdk/internal/generated/thrifty/th_public_user.h"
#include "sdk/internal/generated/thrifty/th_sdk_auth_request.h"
#include "sdk/internal/generated/thrifty/th_sdk_auth_response.h"
#include "sdk/internal/generated/thrifty/th_super_properties.h"
#include "sdk/internal/generated/thrifty/th_user_reference.h"
#include "sdk/internal/generated/thrifty/th_users_query.h"
#include "sdk/pushnotifications/push_notifications_config.h"
#include "sdk/usermanagement/auth_identity.h"
#include "sdk/usermanagement/auth_request.h"
#include "sdk/usermanagement/auth_response.h"
#include "sdk/usermanagement/private_user.h"
#include "sdk/usermanagement/public_user.h"
#include "sdk/usermanagement/user_reference.h"
#include "sdk/usermanagement/user_update_internal.h"
#include "sdk/usermanagement/users_query.h"

namespace tellovant::sdk::usermanagement {

class ThriftyUserManagementConverter {
 public:
  ThriftyUserManagementConverter() = delete;

  // User id, app id, password and the converted session properties. A null request or super
  // properties raise NullPointerException; a runtime text other than NATIVE, UNITY, MARMALADE or
  // CORDOVA (in any letter case) raises IllegalArgumentException with that text.
  static internal::generated::thrifty::THSdkAuthRequest convert(const AuthRequest& request);
  // The session properties, read from the service now, in the order the server expects them read.
  // Missing network information raises NullPointerException.
  static internal::generated::thrifty::THSuperProperties convert(internal::core::SuperProperties& properties);
  // ANDROID and IOS map to their wire constants; TEST_ENV has none.
  static std::optional<internal::generated::thrifty::THDeviceOs> convert(internal::core::OperationSystem os);
  // Session id, server time (0 when absent), the private user, the push configuration (disabled with an
  // empty sender id when the reply has no platform properties), application info and media-upload
  // settings. The reply must carry a user and application info, else NullPointerException.
  static std::shared_ptr<AuthResponse> convert(const internal::generated::thrifty::THSdkAuthResponse& response);

  // The user with its identities, properties, internal properties and password.
  static std::shared_ptr<PrivateUser> convert(const internal::generated::thrifty::THPrivateUser& user);
  // The user with its identities, public and internal public properties; is-app false.
  static std::shared_ptr<PublicUser> convert(const internal::generated::thrifty::THPublicUser& user);
  static std::shared_ptr<UserReference> convert(const internal::generated::thrifty::THUserReference& reference);
  // Provider id to the user's id there, in list order (a later record of a provider wins); an absent list
  // gives an empty map.
  static PropertyMap convert(const std::optional<std::vector<internal::generated::thrifty::THIdentity>>& identities);
  // Provider id, provider user id and access token.
  static internal::generated::thrifty::THIdentity convert(const AuthIdentity& identity);
  // Display name and avatar URL when present, and the four property maps; the media content is not sent.
  static internal::generated::thrifty::THPrivateUser convert(const UserUpdateInternal& update);
  // The search text and the limit.
  static internal::generated::thrifty::THUsersQuery convert(const UsersQuery& query);

 private:
  static std::shared_ptr<internal::core::MediaUploadSettings> convertUploadSettings(
      const internal::generated::thrifty::THSdkAuthResponse& response);
};

}  // namespace tellovant::sdk::usermanagement
