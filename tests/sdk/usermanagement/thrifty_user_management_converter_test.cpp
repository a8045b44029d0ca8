#include "sdk/usermanagement/thrifty_user_management_converter.h"

#include <gtest/gtest.h>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "tests/support/fake_super_properties.h"

namespace tellovant::sdk::usermanagement {
namespace {

namespace thrifty = internal::generated::thrifty;
using internal::core::MediaUploadSettings;
using internal::core::OperationSystem;
using internal::core::exception::IllegalArgumentException;
using internal::core::exception::NullPointerException;

thrifty::THSdkAuthResponse reply() {
  thrifty::THSdkAuthResponse response;
  response.sessionId = "s-1";
  response.user = thrifty::THPrivateUser();
  response.user->id = "u-1";
  response.applicationInfo = thrifty::THApplicationInfo();
  response.applicationInfo->name = "App";
  response.applicationInfo->properties = std::unordered_map<std::string, std::string>{{"retry_count", "4"}};
  return response;
}

TEST(ThriftyUserManagementConverterTest, AuthReplyDefaultsWhereTheServerSentNothing) {
  auto converted = ThriftyUserManagementConverter::convert(reply());
  EXPECT_EQ(converted->getSessionId(), "s-1");
  EXPECT_EQ(converted->getServerTime(), 0);
  EXPECT_EQ(converted->getApplicationInfo()->getAppName(), "App");
  EXPECT_EQ(converted->getApplicationInfo()->getIntProperty("retry_count", 0), 4);
  const auto& upload = *converted->getMediaUploadSettings();
  EXPECT_EQ(upload.getUploadFileSizeLimit(), 10485760);
  EXPECT_EQ(upload.getUploadChunkSize(MediaUploadSettings::UPLOAD_SIZE_WIFI), 512000);
}

TEST(ThriftyUserManagementConverterTest, AuthReplyCarriesTimeLimitAndChunkSizes) {
  auto response = reply();
  response.serverTime = 1700000000;
  response.uploadEndpoint = "https://upload";
  response.uploadFileSizeLimit = 2048;
  response.uploadChunkSize = thrifty::THUploadChunkSize();
  response.uploadChunkSize->wifi = 1000;
  response.uploadChunkSize->tg = 300;
  auto converted = ThriftyUserManagementConverter::convert(response);
  EXPECT_EQ(converted->getServerTime(), 1700000000);
  const auto& upload = *converted->getMediaUploadSettings();
  EXPECT_EQ(upload.getUploadUrl(), "https://upload");
  EXPECT_EQ(upload.getUploadFileSizeLimit(), 2048);
  EXPECT_EQ(upload.getUploadChunkSize(MediaUploadSettings::UPLOAD_SIZE_WIFI), 1000);
  EXPECT_EQ(upload.getUploadChunkSize(MediaUploadSettings::UPLOAD_SIZE_3G), 300);
  EXPECT_EQ(upload.getUploadChunkSize(MediaUploadSettings::UPLOAD_SIZE_LTE), 512000);
}

TEST(ThriftyUserManagementConverterTest, AuthReplyWithoutUserOrApplicationInfoIsRefused) {
  auto noUser = reply();
  noUser.user.reset();
  EXPECT_THROW(ThriftyUserManagementConverter::convert(noUser), NullPointerException);
  auto noInfo = reply();
  noInfo.applicationInfo.reset();
  EXPECT_THROW(ThriftyUserManagementConverter::convert(noInfo), NullPointerException);
}

TEST(ThriftyUserManagementConverterTest, RequestCarriesCredentialsAndSessionProperties) {
  auto properties = std::make_shared<test_support::FakeSuperProperties>();
  AuthRequest request;
  request.setAppId(std::string("app"));
  request.setUserId(std::string("u"));
  request.setPassword(std::string("p"));
  request.setSuperProperties(properties);
  auto wire = ThriftyUserManagementConverter::convert(request);
  EXPECT_EQ(wire.appId, "app");
  EXPECT_EQ(wire.userId, "u");
  EXPECT_EQ(wire.password, "p");
  ASSERT_TRUE(wire.sessionProperties);
  EXPECT_EQ(wire.sessionProperties->appName, properties->appName);
  EXPECT_EQ(wire.sessionProperties->sdkRuntime, thrifty::THSdkRuntime::NATIVE);
  EXPECT_EQ(wire.sessionProperties->deviceOs, thrifty::THDeviceOs::IOS);
  EXPECT_EQ(wire.sessionProperties->deviceJailbroken, false);
  EXPECT_FALSE(wire.sessionProperties->appId);  // never sent
  EXPECT_EQ(wire.toString().find("=p,"), std::string::npos) << "the password is masked in the text form";
}

TEST(ThriftyUserManagementConverterTest, SessionPropertiesRules) {
  test_support::FakeSuperProperties properties;
  properties.operatingSystem = OperationSystem::TEST_ENV;
  EXPECT_FALSE(ThriftyUserManagementConverter::convert(properties).deviceOs);
  properties.sdkRuntime = "native";  // names are exact
  EXPECT_THROW(ThriftyUserManagementConverter::convert(properties), IllegalArgumentException);
  EXPECT_EQ(ThriftyUserManagementConverter::convert(OperationSystem::ANDROID), thrifty::THDeviceOs::ANDROID);
}

}  // namespace
}  // namespace tellovant::sdk::usermanagement
