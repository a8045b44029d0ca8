// Every wire record of the API with the Thrift compiler's counterpart, and every wire enum: the type
// lists the typed tests run over.
#pragma once

#include <gtest/gtest.h>

#include <map>

#include "olvex_types.h"
#include "sdk/internal/generated/thrifty/th_activities_query.h"
#include "sdk/internal/generated/thrifty/th_activity_post.h"
#include "sdk/internal/generated/thrifty/th_activity_post_content.h"
#include "sdk/internal/generated/thrifty/th_analytics_base_event.h"
#include "sdk/internal/generated/thrifty/th_analytics_event.h"
#include "sdk/internal/generated/thrifty/th_app_open_key.h"
#include "sdk/internal/generated/thrifty/th_app_open_source.h"
#include "sdk/internal/generated/thrifty/th_app_platform_properties.h"
#include "sdk/internal/generated/thrifty/th_application_info.h"
#include "sdk/internal/generated/thrifty/th_available_field.h"
#include "sdk/internal/generated/thrifty/th_banned_public_user.h"
#include "sdk/internal/generated/thrifty/th_button.h"
#include "sdk/internal/generated/thrifty/th_content.h"
#include "sdk/internal/generated/thrifty/th_create_token_request.h"
#include "sdk/internal/generated/thrifty/th_create_token_response.h"
#include "sdk/internal/generated/thrifty/th_custom_notification.h"
#include "sdk/internal/generated/thrifty/th_device_os.h"
#include "sdk/internal/generated/thrifty/th_error.h"
#include "sdk/internal/generated/thrifty/th_error_code.h"
#include "sdk/internal/generated/thrifty/th_errors.h"
#include "sdk/internal/generated/thrifty/th_fingerprint.h"
#include "sdk/internal/generated/thrifty/th_identity.h"
#include "sdk/internal/generated/thrifty/th_invite_content.h"
#include "sdk/internal/generated/thrifty/th_invite_properties.h"
#include "sdk/internal/generated/thrifty/th_invite_provider.h"
#include "sdk/internal/generated/thrifty/th_invite_providers.h"
#include "sdk/internal/generated/thrifty/th_invite_type.h"
#include "sdk/internal/generated/thrifty/th_list_notifications_texts_query.h"
#include "sdk/internal/generated/thrifty/th_mention.h"
#include "sdk/internal/generated/thrifty/th_notification.h"
#include "sdk/internal/generated/thrifty/th_notifications_query.h"
#include "sdk/internal/generated/thrifty/th_notifications_set_status_params.h"
#include "sdk/internal/generated/thrifty/th_notifications_summary.h"
#include "sdk/internal/generated/thrifty/th_post_author.h"
#include "sdk/internal/generated/thrifty/th_private_user.h"
#include "sdk/internal/generated/thrifty/th_process_app_open_request.h"
#include "sdk/internal/generated/thrifty/th_public_user.h"
#include "sdk/internal/generated/thrifty/th_push_target.h"
#include "sdk/internal/generated/thrifty/th_receipt.h"
#include "sdk/internal/generated/thrifty/th_receipt_item.h"
#include "sdk/internal/generated/thrifty/th_receipt_old.h"
#include "sdk/internal/generated/thrifty/th_report_status.h"
#include "sdk/internal/generated/thrifty/th_reported_activity_post.h"
#include "sdk/internal/generated/thrifty/th_reporting_reason.h"
#include "sdk/internal/generated/thrifty/th_sdk_auth_request.h"
#include "sdk/internal/generated/thrifty/th_sdk_auth_response.h"
#include "sdk/internal/generated/thrifty/th_sdk_runtime.h"
#include "sdk/internal/generated/thrifty/th_suggested_friend.h"
#include "sdk/internal/generated/thrifty/th_super_properties.h"
#include "sdk/internal/generated/thrifty/th_tags_query.h"
#include "sdk/internal/generated/thrifty/th_token_info.h"
#include "sdk/internal/generated/thrifty/th_upload_chunk_size.h"
#include "sdk/internal/generated/thrifty/th_upload_params.h"
#include "sdk/internal/generated/thrifty/th_upload_purpose.h"
#include "sdk/internal/generated/thrifty/th_upload_type.h"
#include "sdk/internal/generated/thrifty/th_user_reference.h"
#include "sdk/internal/generated/thrifty/th_users_query.h"

namespace tellovant::sdk::internal::generated::thrifty::testing {

// Ties an SDK wire record to the Thrift compiler's struct for the same declaration. It holds no
// data: a typed test receives a Pair as its TypeParam and reads the two aliases, so one test body
// is compiled for each entry of the list below. The SDK type has to come first, because the tests
// pass SdkRecord to the SDK's own codec and GeneratedRecord to the compiler's. A record left out
// of the list causes no error; it is simply not covered by the tests that run over it.
template <class Ours, class Generated>
struct Pair {
  using SdkRecord = Ours;
  using GeneratedRecord = Generated;
};

using AllRecordPairs = ::testing::Types<
    Pair<THError, olvex::THError>,
    Pair<THErrors, olvex::THErrors>,
    Pair<THIdentity, olvex::THIdentity>,
    Pair<THPrivateUser, olvex::THPrivateUser>,
    Pair<THPublicUser, olvex::THPublicUser>,
    Pair<THUsersQuery, olvex::THUsersQuery>,
    Pair<THUserReference, olvex::THUserReference>,
    Pair<THSuggestedFriend, olvex::THSuggestedFriend>,
    Pair<THBannedPublicUser, olvex::THBannedPublicUser>,
    Pair<THSuperProperties, olvex::THSuperProperties>,
    Pair<THSdkAuthRequest, olvex::THSdkAuthRequest>,
    Pair<THAppPlatformProperties, olvex::THAppPlatformProperties>,
    Pair<THApplicationInfo, olvex::THApplicationInfo>,
    Pair<THUploadChunkSize, olvex::THUploadChunkSize>,
    Pair<THSdkAuthResponse, olvex::THSdkAuthResponse>,
    Pair<THActivitiesQuery, olvex::THActivitiesQuery>,
    Pair<THButton, olvex::THButton>,
    Pair<THContent, olvex::THContent>,
    Pair<THPostAuthor, olvex::THPostAuthor>,
    Pair<THMention, olvex::THMention>,
    Pair<THActivityPost, olvex::THActivityPost>,
    Pair<THActivityPostContent, olvex::THActivityPostContent>,
    Pair<THTagsQuery, olvex::THTagsQuery>,
    Pair<THReportedActivityPost, olvex::THReportedActivityPost>,
    Pair<THAnalyticsBaseEvent, olvex::THAnalyticsBaseEvent>,
    Pair<THAnalyticsEvent, olvex::THAnalyticsEvent>,
    Pair<THUploadParams, olvex::THUploadParams>,
    Pair<THReceiptItem, olvex::THReceiptItem>,
    Pair<THReceipt, olvex::THReceipt>,
    Pair<THReceiptOld, olvex::THReceiptOld>,
    Pair<THInviteContent, olvex::THInviteContent>,
    Pair<THInviteProperties, olvex::THInviteProperties>,
    Pair<THInviteProvider, olvex::THInviteProvider>,
    Pair<THInviteProviders, olvex::THInviteProviders>,
    Pair<THCreateTokenRequest, olvex::THCreateTokenRequest>,
    Pair<THCreateTokenResponse, olvex::THCreateTokenResponse>,
    Pair<THFingerprint, olvex::THFingerprint>,
    Pair<THProcessAppOpenRequest, olvex::THProcessAppOpenRequest>,
    Pair<THTokenInfo, olvex::THTokenInfo>,
    Pair<THNotificationsQuery, olvex::THNotificationsQuery>,
    Pair<THNotification, olvex::THNotification>,
    Pair<THNotificationsSetStatusParams, olvex::THNotificationsSetStatusParams>,
    Pair<THCustomNotification, olvex::THCustomNotification>,
    Pair<THNotificationsSummary, olvex::THNotificationsSummary>,
    Pair<THPushTarget, olvex::THPushTarget>,
    Pair<THListNotificationsTextsQuery, olvex::THListNotificationsTextsQuery>>;

// A wire enum with the Thrift compiler's table of its names by value.
template <class E, const std::map<int, const char*>* GeneratedNames>
struct EnumPair {
  using SdkEnum = E;
  // The table's address is a template argument, so it must be an object with static storage, and
  // each enum gets a distinct type without any instance being made. The map is dereferenced only
  // when this is called. Call it from a test body rather than from a static initializer, since the
  // tables are defined in another source file and may not be filled in yet at that time. The keys
  // are plain ints, so an SDK enum value needs a cast before it is looked up.
  static const std::map<int, const char*>& generatedNames() { return *GeneratedNames; }
};

using AllEnumPairs = ::testing::Types<
    EnumPair<THErrorCode, &olvex::_THErrorCode_VALUES_TO_NAMES>,
    EnumPair<THReportingReason, &olvex::_THReportingReason_VALUES_TO_NAMES>,
    EnumPair<THReportStatus, &olvex::_THReportStatus_VALUES_TO_NAMES>,
    EnumPair<THSdkRuntime, &olvex::_THSdkRuntime_VALUES_TO_NAMES>,
    EnumPair<THDeviceOs, &olvex::_THDeviceOs_VALUES_TO_NAMES>,
    EnumPair<THUploadPurpose, &olvex::_THUploadPurpose_VALUES_TO_NAMES>,
    EnumPair<THUploadType, &olvex::_THUploadType_VALUES_TO_NAMES>,
    EnumPair<THAvailableField, &olvex::_THAvailableField_VALUES_TO_NAMES>,
    EnumPair<THInviteType, &olvex::_THInviteType_VALUES_TO_NAMES>,
    EnumPair<THAppOpenSource, &olvex::_THAppOpenSource_VALUES_TO_NAMES>,
    EnumPair<THAppOpenKey, &olvex::_THAppOpenKey_VALUES_TO_NAMES>>;

}  // namespace tellovant::sdk::internal::generated::thrifty::testing
