/*
 * Pins the literal text of the keys used for local storage and for the app's settings, so an edit
 * to a constant's value fails here instead of silently orphaning what was saved or configured
 * under the old text. Each test fills a table of constant and expected literal and compares the
 * pairs in one loop.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/meta_data_key.h"

namespace tellovant::sdk::internal::core {
namespace {

using Keys = std::vector<std::pair<std::string_view, std::string_view>>;

TEST(StorageKeysTest, LocalStorageKeysAreTheStoredNames) {
  // Several texts cannot be worked out from the constant's name, so they are spelled out: PASSWORD
  // is "user_password", REFERRER_FB is "facebook_referrer" and REFERRER_DEEP_LINK is
  // "deep_link_referrer".
  const Keys keys{
      {LocalStorageKey::ANALYTICS_QUEUE, "analytics_queue"},
      {LocalStorageKey::APP_ID, "app_id"},
      {LocalStorageKey::APPLICATION_DID_BECOME_ACTIVE_EVENT_TIMESTAMP,
       "application_did_become_active_event_timestamp"},
      {LocalStorageKey::APPLICATION_DID_BECOME_INACTIVE_EVENT_TIMESTAMP,
       "application_did_become_inactive_event_timestamp"},
      {LocalStorageKey::FIRST_APP_OPEN, "first_app_open"},
      {LocalStorageKey::OLVEX_CONFIGURATION, "olvex_configuration"},
      {LocalStorageKey::LAST_IAP_ITEM_RECEIPT_HASH, "last_iap_item_receipt_hash"},
      {LocalStorageKey::LAST_IAP_SUBSCRIPTION_RECEIPT_HASH, "last_iap_subscription_receipt_hash"},
      {LocalStorageKey::LAST_IAP_CHECKPOINT, "last_iap_checkpoint"},
      {LocalStorageKey::LAST_IAP_CHECKPOINT_SUBSCRIPTION, "last_iap_checkpoint_subscription"},
      {LocalStorageKey::PASSWORD, "user_password"},
      {LocalStorageKey::PUSH_NOTIFICATIONS_TOKEN, "push_notifications_token"},
      {LocalStorageKey::REFERRER_DEEP_LINK, "deep_link_referrer"},
      {LocalStorageKey::REFERRER_FB, "facebook_referrer"},
      {LocalStorageKey::REFERRER_GOOGLE, "google_referrer"},
      {LocalStorageKey::USER_ID, "user_id"},
  };
  // Both sides are string views, so the characters are compared, not the pointers; EXPECT rather
  // than ASSERT lets one run report every key that differs.
  for (const auto& [key, expected] : keys) EXPECT_EQ(key, expected);
}

TEST(StorageKeysTest, MetaDataKeysAreTheSettingNames) {
  // All of these share the prefix "tellovant.sdk.", but the rest may differ from the constant:
  // SDK_RUNTIME drops its first word to become "Runtime", and UI_CONFIG_FILE is
  // "UiConfigurationFile".
  const Keys keys{
      {MetaDataKey::APP_ID, "tellovant.sdk.AppId"},
      {MetaDataKey::AUTO_INIT_SDK, "tellovant.sdk.AutoInitSdk"},
      {MetaDataKey::AUTO_REGISTER_FOR_PUSH, "tellovant.sdk.AutoRegisterForPush"},
      {MetaDataKey::DEBUG_MODE, "tellovant.sdk.DebugMode"},
      {MetaDataKey::NOTIFICATION_ICON, "tellovant.sdk.NotificationIcon"},
      {MetaDataKey::LARGE_NOTIFICATION_ICON, "tellovant.sdk.LargeNotificationIcon"},
      {MetaDataKey::SHOW_NOTIFICATION_IN_FOREGROUND, "tellovant.sdk.ShowNotificationInForeground"},
      {MetaDataKey::SDK_RUNTIME, "tellovant.sdk.Runtime"},
      {MetaDataKey::SDK_RUNTIME_VERSION, "tellovant.sdk.RuntimeVersion"},
      {MetaDataKey::SDK_WRAPPER_VERSION, "tellovant.sdk.WrapperVersion"},
      {MetaDataKey::UI_CONFIG_FILE, "tellovant.sdk.UiConfigurationFile"},
      {MetaDataKey::NOTIFICATIONS_CHANNEL_NAME, "tellovant.sdk.NotificationsChannelName"},
      {MetaDataKey::NOTIFICATIONS_CHANNEL_DESCRIPTION, "tellovant.sdk.NotificationsChannelDescription"},
  };
  for (const auto& [key, expected] : keys) EXPECT_EQ(key, expected);
}

}  // namespace
}  // namespace tellovant::sdk::internal::core
