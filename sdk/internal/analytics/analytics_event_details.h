// Every analytics event name and property name the library uses. Every part of the library that
// reports an event takes its names from here and hands the event to the AnalyticsEventTracker. The
// platform layer exports a subset of both tables to the host app. Constants only; no state.
#pragma once

#include <string_view>

namespace tellovant::sdk::internal::analytics {

struct AnalyticsEventDetails {
  AnalyticsEventDetails() = delete;

  // Event names.
  struct Name {
    Name() = delete;

    // A new app session started, also after the user was reset. No properties.
    static constexpr std::string_view APP_SESSION_START = "app_session_start";
    // An app session ended; "duration" holds its length in seconds and the event's time is its start.
    static constexpr std::string_view APP_SESSION_END = "app_session_end";
    // The following have no sender inside the library; their senders choose the properties.
    static constexpr std::string_view UI_CONTENT_SESSION = "ui_content_session";
    static constexpr std::string_view UI_ERROR = "ui_error";
    // An error of the library ("error_message", "error_source", "error_key", maybe "error_severity").
    static constexpr std::string_view SDK_ERROR = "sdk_error";
    // Outcomes of an invite ("provider", "token", "source" and the channel plugin's own properties).
    static constexpr std::string_view INVITE_SENT = "invite_sent";
    static constexpr std::string_view INVITE_CANCELED = "invite_canceled";
    static constexpr std::string_view INVITE_FAILED = "invite_failed";
    static constexpr std::string_view UI_INVITE_CLICKED = "ui_invite_clicked";
    // Referrer data arrived after initialisation ("source", "content", "duration").
    static constexpr std::string_view INSTALL_REFERRER_RECEIVED_AFTER_INIT = "install_referrer_received_after_init";
    static constexpr std::string_view UI_USER_ACTIVITY_ACTION_CLICK = "ui_user_activity_action_click";
    static constexpr std::string_view UI_USER_ACTIVITY_PLAY_VIDEO_CLICK = "ui_user_activity_play_video_click";
    static constexpr std::string_view PUSH_NOTIFICATION_RECEIVED = "push_notification_received";
    // The user opened a notification of the library; the push payload's analytics properties.
    static constexpr std::string_view PUSH_NOTIFICATION_CLICKED = "push_notification_clicked";
    // A purchase ("product_id", "product_type", "product_title", "price", "price_currency",
    // "purchase_date", "purchase_id", "source", "purchase_state").
    static constexpr std::string_view INAPP_PURCHASE = "inapp_purchase";
  };

  // Property names, and the fixed values of the "source" property (marked "value").
  struct Properties {
    Properties() = delete;

    static constexpr std::string_view ACTION = "action";
    static constexpr std::string_view ACTIVITIES_SOURCE = "activities";                // value
    static constexpr std::string_view ACTIVITY_LIKERS_SOURCE = "activity_likelist";    // value
    static constexpr std::string_view ACTIVITY_ID = "activity_id";
    static constexpr std::string_view COMMENT_LIKERS_SOURCE = "comment_likelist";      // value
    static constexpr std::string_view COMMENTS_SOURCE = "comments";                    // value
    static constexpr std::string_view CONTENT = "content";
    static constexpr std::string_view DURATION = "duration";
    static constexpr std::string_view ERROR_KEY = "error_key";
    static constexpr std::string_view ERROR_MESSAGE = "error_message";
    static constexpr std::string_view ERROR_SEVERITY = "error_severity";
    static constexpr std::string_view ERROR_SOURCE = "error_source";
    static constexpr std::string_view INVITES_SOURCE = "brindlecast";                  // value
    static constexpr std::string_view IS_ONLINE = "is_online";
    static constexpr std::string_view PRICE = "price";
    static constexpr std::string_view PRICE_CURRENCY = "price_currency";
    static constexpr std::string_view PROVIDER = "provider";
    static constexpr std::string_view PRODUCT_ID = "product_id";
    static constexpr std::string_view PRODUCT_TITLE = "product_title";
    static constexpr std::string_view PRODUCT_TYPE = "product_type";
    static constexpr std::string_view PURCHASE_DATA_AUTO = "auto";                     // value
    static constexpr std::string_view PURCHASE_DATA_MANUAL = "manual";                 // value
    static constexpr std::string_view PURCHASE_DATE = "purchase_date";
    static constexpr std::string_view PURCHASE_ID = "purchase_id";
    static constexpr std::string_view PURCHASE_STATE = "purchase_state";
    static constexpr std::string_view PUSH_NOTIFICATION_ID = "notification_id";
    static constexpr std::string_view SOURCE = "source";
    static constexpr std::string_view SOURCE_VALUE_USER = "user";                      // value
    static constexpr std::string_view SUB_PROVIDER = "sub_provider";
    static constexpr std::string_view TITLE = "title";
    static constexpr std::string_view TOKEN_KEY = "token";
  };
};

}  // namespace tellovant::sdk::internal::analytics
