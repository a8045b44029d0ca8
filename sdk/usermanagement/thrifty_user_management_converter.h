// Converts the session types of the core into the server's wire records and back. Static operations
// only; holds no state and is safe from any thread. Wire records start empty: a field not set here is
// not written. Texts and maps pass as they are.
//
// The conversions of the user model (private and public users, identities, references, user updates
// and searches) join this class with that model.
#pragma once

#include <memory>
#include <optional>

#include "sdk/internal/core/operation_system.h"
#include "sdk/internal/core/super_properties.h"
#include "sdk/internal/generated/thrifty/th_device_os.h"
#include "sdk/internal/generated/thrifty/th_sdk_auth_request.h"
#include "sdk/internal/generated/thrifty/th_sdk_auth_response.h"
#include "sdk/internal/generated/thrifty/th_super_properties.h"
#include "sdk/usermanagement/auth_request.h"
#include "sdk/usermanagement/auth_response.h"

namespace tellovant::sdk::usermanagement {

class ThriftyUserManagementConverter {
 public:
  ThriftyUserManagementConverter() = delete;

  // User id, app id, password and the converted session properties. A null request or super
  // properties raise NullPointerException; a runtime text other than NATIVE, UNITY, MARMALADE or
  // CORDOVA raises IllegalArgumentException with that text.
  static internal::generated::thrifty::THSdkAuthRequest convert(const AuthRequest& request);
  // The session properties, read from the service now, in the order the server expects them read.
  // Missing network information raises NullPointerException.
  static internal::generated::thrifty::THSuperProperties convert(internal::core::SuperProperties& properties);
  // ANDROID and IOS map to their wire constants; TEST_ENV has none.
  static std::optional<internal::generated::thrifty::THDeviceOs> convert(internal::core::OperationSystem os);
  // Session id, server time (0 when absent), application info and media-upload settings. The reply must
  // carry a user and application info, else NullPointerException. The user and the push configuration
  // are left for their models.
  static std::shared_ptr<AuthResponse> convert(const internal::generated::thrifty::THSdkAuthResponse& response);

 private:
  static std::shared_ptr<internal::core::MediaUploadSettings> convertUploadSettings(
      const internal::generated::thrifty::THSdkAuthResponse& response);
};

}  // namespace tellovant::sdk::usermanagement
