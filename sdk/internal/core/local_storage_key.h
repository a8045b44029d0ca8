// The keys of everything the library keeps in local storage (LocalStorage). Nothing is stored under
// any other key; the storage implementation adds whatever prefix its platform needs.
#pragma once

#include <string_view>

namespace tellovant::sdk::internal::core {

struct LocalStorageKey {
  LocalStorageKey() = delete;

  // Text: the persisted analytics queue with the id of its user, as JSON.
  static constexpr std::string_view ANALYTICS_QUEUE = "analytics_queue";
  // Text: the app id the stored credentials belong to.
  static constexpr std::string_view APP_ID = "app_id";
  // 64-bit: seconds since 1970 when the current app session started; 0 means not recorded.
  static constexpr std::string_view APPLICATION_DID_BECOME_ACTIVE_EVENT_TIMESTAMP =
      "application_did_become_active_event_timestamp";
  // 64-bit: seconds since 1970 when the app last became inactive; 0 means not recorded.
  static constexpr std::string_view APPLICATION_DID_BECOME_INACTIVE_EVENT_TIMESTAMP =
      "application_did_become_inactive_event_timestamp";
  // 64-bit: milliseconds since 1970 of the first app open; only its presence matters.
  static constexpr std::string_view FIRST_APP_OPEN = "first_app_open";
  // 32-bit: the server configuration, 0 production, 1 testing over TLS, 2 testing without TLS. Only read.
  static constexpr std::string_view OLVEX_CONFIGURATION = "olvex_configuration";
  // Not used on this platform.
  static constexpr std::string_view LAST_IAP_ITEM_RECEIPT_HASH = "last_iap_item_receipt_hash";
  static constexpr std::string_view LAST_IAP_SUBSCRIPTION_RECEIPT_HASH = "last_iap_subscription_receipt_hash";
  // Text: the checkpoint of the last successful purchase receipt validation.
  static constexpr std::string_view LAST_IAP_CHECKPOINT = "last_iap_checkpoint";
  // Not used on this platform.
  static constexpr std::string_view LAST_IAP_CHECKPOINT_SUBSCRIPTION = "last_iap_checkpoint_subscription";
  // Text, secret: the password of the stored credentials (kept in protected credential storage).
  static constexpr std::string_view PASSWORD = "user_password";
  // Not used on this platform.
  static constexpr std::string_view PUSH_NOTIFICATIONS_TOKEN = "push_notifications_token";
  // Text: the parameters of a referrer that arrived before the session was initialised.
  static constexpr std::string_view REFERRER_DEEP_LINK = "deep_link_referrer";
  static constexpr std::string_view REFERRER_FB = "facebook_referrer";
  static constexpr std::string_view REFERRER_GOOGLE = "google_referrer";
  // Text: the id of the user of the stored credentials.
  static constexpr std::string_view USER_ID = "user_id";
};

}  // namespace tellovant::sdk::internal::core
