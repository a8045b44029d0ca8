// The exported constants are fixed at build time; each is held to the value the core uses here, so a
// change on either side fails the build instead of drifting apart.
#include <tellovant/constants.h>

#include "sdk/activities/activities_query.h"
#include "sdk/activities/mention.h"
#include "sdk/error_code.h"
#include "sdk/internal/analytics/analytics_event_details.h"
#include "sdk/internal/core/meta_data_key.h"
#include "sdk/invites/install_platform.h"
#include "sdk/invites/invite_channel_ids.h"
#include "sdk/invites/invite_text_placeholders.h"
#include "sdk/invites/link_params.h"
#include "sdk/language_codes.h"
#include "sdk/pushnotifications/notification.h"
#include "sdk/pushnotifications/send_notification_placeholders.h"
#include "sdk/usermanagement/auth_identity_provider_ids.h"

namespace tellovant {

namespace {

using sdk::ErrorCode;
using sdk::LanguageCodes;
using sdk::internal::analytics::AnalyticsEventDetails;
using sdk::invites::InstallPlatform;
using sdk::invites::InviteChannelIds;
using sdk::invites::InviteTextPlaceholders;
using sdk::invites::LinkParams;
using sdk::pushnotifications::Notification;
using sdk::pushnotifications::SendNotificationPlaceholders;
using Name = AnalyticsEventDetails::Name;
using Properties = AnalyticsEventDetails::Properties;

// Both sides of a static_assert must be constant expressions, so neither an exported constant nor
// its core counterpart can become a value set at run time while this still compiles. The checks
// produce no code and their order is free. Each covers just the pair it names: a constant added on
// one side goes unnoticed here until it gets a line of its own.
static_assert(Tellovant_ErrorCode_Unknown == ErrorCode::UNKNOWN);
static_assert(Tellovant_ErrorCode_IllegalArgument == ErrorCode::ILLEGAL_ARGUMENT);
static_assert(Tellovant_ErrorCode_IllegalState == ErrorCode::ILLEGAL_STATE);
static_assert(Tellovant_ErrorCode_NotFound == ErrorCode::NOT_FOUND);
static_assert(Tellovant_ErrorCode_UserIsBanned == ErrorCode::USER_IS_BANNED);
// The pairs are matched by hand and the names need not agree, as here with SDK_NOT_INITIALIZED.
// Only the values are compared, so renaming a constant means editing its line, while a line that
// pairs the wrong names still passes if their values happen to be equal.
static_assert(Tellovant_ErrorCode_NotInitialized == ErrorCode::SDK_NOT_INITIALIZED);
static_assert(Tellovant_ErrorCode_NoInternet == ErrorCode::NO_INTERNET);

// The bridge takes channel ids as plain text, so the compiler cannot tell a caller that an id is
// unknown to the core. Comparing the exported ids here moves such a mismatch from run time to the
// build.
static_assert(Tellovant_InviteChannelPluginId_Generic == InviteChannelIds::GENERIC);
static_assert(Tellovant_InviteChannelPluginId_Email == InviteChannelIds::EMAIL);
static_assert(Tellovant_InviteChannelPluginId_Facebook == InviteChannelIds::FACEBOOK);
static_assert(Tellovant_InviteChannelPluginId_Hangouts == InviteChannelIds::HANGOUTS);
static_assert(Tellovant_InviteChannelPluginId_InstagramDirect == InviteChannelIds::INSTAGRAM_DIRECT);
static_assert(Tellovant_InviteChannelPluginId_Kakao == InviteChannelIds::KAKAO);
static_assert(Tellovant_InviteChannelPluginId_Kik == InviteChannelIds::KIK);
static_assert(Tellovant_InviteChannelPluginId_Line == InviteChannelIds::LINE);
// A separate id from the plain FACEBOOK one above. Channels are compared with their counterpart
// only and not with each other, so two ids that became equal on both sides would still compile.
static_assert(Tellovant_InviteChannelPluginId_Facebook_Messenger == InviteChannelIds::FACEBOOK_MESSENGER);
static_assert(Tellovant_InviteChannelPluginId_NativeShare == InviteChannelIds::NATIVE_SHARE);
static_assert(Tellovant_InviteChannelPluginId_Snapchat == InviteChannelIds::SNAPCHAT);
static_assert(Tellovant_InviteChannelPluginId_Sms == InviteChannelIds::SMS);
static_assert(Tellovant_InviteChannelPluginId_Twitter == InviteChannelIds::TWITTER);
static_assert(Tellovant_InviteChannelPluginId_Telegram == InviteChannelIds::TELEGRAM);
static_assert(Tellovant_InviteChannelPluginId_Viber == InviteChannelIds::VIBER);
static_assert(Tellovant_InviteChannelPluginId_VK == InviteChannelIds::VK);
static_assert(Tellovant_InviteChannelPluginId_WhatsApp == InviteChannelIds::WHATSAPP);
static_assert(Tellovant_InviteChannelPluginId_GooglePlus == InviteChannelIds::GOOGLE_PLUS);

// A placeholder is found by its exact characters. If the two texts differed by a single one, a
// text written with the exported constant would no longer contain what the core looks for.
static_assert(Tellovant_InviteContentPlaceholder_App_Invite_Url == InviteTextPlaceholders::PLACEHOLDER_APP_INVITE_URL);
// These are keys, so what matters is that an entry stored under the exported name is found under
// the core's name; the values stored under them are not checked here.
static_assert(Tellovant_Custom_Title == LinkParams::KEY_CUSTOM_TITLE);
static_assert(Tellovant_Custom_Description == LinkParams::KEY_CUSTOM_DESCRIPTION);
static_assert(Tellovant_Custom_Image == LinkParams::KEY_CUSTOM_IMAGE);
static_assert(Tellovant_Custom_YouTubeVideo == LinkParams::KEY_CUSTOM_YOUTUBE_VIDEO);
static_assert(Tellovant_ActivityFeed_GlobalFeed == sdk::activities::ActivitiesQuery::GLOBAL_FEED);
// A default rather than an identifier: if the two sides drifted, a query given the exported limit
// and one left to the core's default could ask for different amounts.
static_assert(Tellovant_ActivityFeed_DefaultLimit == sdk::activities::ActivitiesQuery::DEFAULT_LIMIT);
static_assert(Tellovant_MentionType_User == sdk::activities::MentionTypes::USER);
static_assert(Tellovant_MentionType_App == sdk::activities::MentionTypes::APP);
// The only identity provider compared here. The bridge takes provider ids as plain text, so
// another provider's id gets no check at build time.
static_assert(Tellovant_AuthIdentityProviderId_Facebook == sdk::usermanagement::AuthIdentityProviderIds::FACEBOOK);
static_assert(Tellovant_MetaDataKey_UiConfigurationFile == sdk::internal::core::MetaDataKey::UI_CONFIG_FILE);

// The core keeps receiver placeholders and text placeholders in two nested scopes, Receivers and
// CustomText, which the exported names flatten into a prefix. A new constant has to be paired with
// the scope its prefix names.
static_assert(Tellovant_NotificationPlaceholder_Receivers_Friends == SendNotificationPlaceholders::Receivers::FRIENDS);
static_assert(Tellovant_NotificationPlaceholder_Receivers_ReferredUsers ==
              SendNotificationPlaceholders::Receivers::REFERRED_USERS);
static_assert(Tellovant_NotificationPlaceholder_Receivers_Referrer ==
              SendNotificationPlaceholders::Receivers::REFERRER);
static_assert(Tellovant_NotificationPlaceholder_CustomText_SenderDisplayName ==
              SendNotificationPlaceholders::CustomText::SENDER_DISPLAY_NAME);
static_assert(Tellovant_NotificationPlaceholder_CustomText_ReceiverDisplayName ==
              SendNotificationPlaceholders::CustomText::RECEIVER_DISPLAY_NAME);

// The core groups these keys by action, while the exported names are flat and carry the action in
// their middle part. Keys of different actions are not compared with each other, so two actions
// may share a key text.
static_assert(TellovantNotificationKey_OpenActivity_ActivityId == Notification::Key::OpenActivity::ACTIVITY_ID);
static_assert(TellovantNotificationKey_OpenActivity_CommentId == Notification::Key::OpenActivity::COMMENT_ID);
static_assert(TellovantNotificationKey_OpenActivity_FeedName == Notification::Key::OpenActivity::FEED_NAME);
static_assert(TellovantNotificationKey_OpenProfile_UserId == Notification::Key::OpenProfile::USER_ID);
static_assert(TellovantNotificationKey_OpenUrl_Url == Notification::Key::OpenUrl::URL);

// ANDROID and WEB_ANDROID, like IOS and WEB_IOS, are separate values. Mixing up such a pair fails
// the build only because their texts differ, so a new platform needs a value of its own.
static_assert(TellovantInstallPlatform_Android == InstallPlatform::ANDROID);
static_assert(TellovantInstallPlatform_iOS == InstallPlatform::IOS);
static_assert(TellovantInstallPlatform_API == InstallPlatform::API);
static_assert(TellovantInstallPlatform_Web_Android == InstallPlatform::WEB_ANDROID);
static_assert(TellovantInstallPlatform_Web_iOS == InstallPlatform::WEB_IOS);
static_assert(TellovantInstallPlatform_Web_Desktop == InstallPlatform::WEB_DESKTOP);
static_assert(TellovantInstallPlatform_Desktop_Windows == InstallPlatform::DESKTOP_WINDOWS);
static_assert(TellovantInstallPlatform_Desktop_Mac == InstallPlatform::DESKTOP_MAC);
static_assert(TellovantInstallPlatform_Desktop_Linux == InstallPlatform::DESKTOP_LINUX);
static_assert(TellovantInstallPlatform_Other == InstallPlatform::OTHER);

// TellovantInternal::language() answers with DEFAULT_LANGUAGE when the facade cannot be asked.
// This line lets a host recognise that fallback by comparing it with the exported constant.
static_assert(Tellovant_Languages_Default == LanguageCodes::DEFAULT_LANGUAGE);
// A language has to be added in three places to be complete: the core's codes, the exported
// constants and this list. Leaving out the line here breaks nothing at once, but the new pair
// could then drift.
static_assert(Tellovant_Languages_ChineseSimplified == LanguageCodes::CHINESE_SIMPLIFIED);
static_assert(Tellovant_Languages_ChineseTraditional == LanguageCodes::CHINESE_TRADITIONAL);
static_assert(Tellovant_Languages_Danish == LanguageCodes::DANISH);
static_assert(Tellovant_Languages_Dutch == LanguageCodes::DUTCH);
static_assert(Tellovant_Languages_English == LanguageCodes::ENGLISH);
static_assert(Tellovant_Languages_French == LanguageCodes::FRENCH);
static_assert(Tellovant_Languages_German == LanguageCodes::GERMAN);
static_assert(Tellovant_Languages_Icelandic == LanguageCodes::ICELANDIC);
static_assert(Tellovant_Languages_Indonesian == LanguageCodes::INDONESIAN);
static_assert(Tellovant_Languages_Italian == LanguageCodes::ITALIAN);
static_assert(Tellovant_Languages_Japanese == LanguageCodes::JAPANESE);
static_assert(Tellovant_Languages_Korean == LanguageCodes::KOREAN);
static_assert(Tellovant_Languages_Malay == LanguageCodes::MALAY);
static_assert(Tellovant_Languages_Norwegian == LanguageCodes::NORWEGIAN);
static_assert(Tellovant_Languages_Polish == LanguageCodes::POLISH);
static_assert(Tellovant_Languages_Portuguese == LanguageCodes::PORTUGUESE);
static_assert(Tellovant_Languages_PortugueseBrazillian == LanguageCodes::PORTUGUESE_BRAZILLIAN);
static_assert(Tellovant_Languages_Russian == LanguageCodes::RUSSIAN);
static_assert(Tellovant_Languages_Spanish == LanguageCodes::SPANISH);
static_assert(Tellovant_Languages_Swedish == LanguageCodes::SWEDISH);
static_assert(Tellovant_Languages_Tagalog == LanguageCodes::TAGALOG);
static_assert(Tellovant_Languages_Turkish == LanguageCodes::TURKISH);
static_assert(Tellovant_Languages_Ukrainian == LanguageCodes::UKRAINIAN);
static_assert(Tellovant_Languages_Vietnamese == LanguageCodes::VIETNAMESE);

// Name and Properties are the aliases declared above for two nested scopes of the core: one holds
// the names of events, the other the keys of their details. The exported prefixes keep the same
// division.
static_assert(Tellovant_AnalyticsEventDetails_Name_App_Session_Start == Name::APP_SESSION_START);
static_assert(Tellovant_AnalyticsEventDetails_Name_App_Session_End == Name::APP_SESSION_END);
static_assert(Tellovant_AnalyticsEventDetails_Name_Ui_Invite_Clicked == Name::UI_INVITE_CLICKED);
static_assert(Tellovant_AnalyticsEventDetails_Name_Ui_User_Activity_Action_Click ==
              Name::UI_USER_ACTIVITY_ACTION_CLICK);
static_assert(Tellovant_AnalyticsEventDetails_Name_Ui_User_Activity_Play_Video_Click ==
              Name::UI_USER_ACTIVITY_PLAY_VIDEO_CLICK);
static_assert(Tellovant_AnalyticsEventDetails_Name_Ui_Content_Session == Name::UI_CONTENT_SESSION);
static_assert(Tellovant_AnalyticsEventDetails_Name_Sdk_Error == Name::SDK_ERROR);
static_assert(Tellovant_AnalyticsEventDetails_Name_Ui_Error == Name::UI_ERROR);
// The exported name runs its words together where the core separates them with underscores, so a
// search for one spelling does not find the other.
static_assert(Tellovant_AnalyticsEventDetails_Name_PushNotificationReceived == Name::PUSH_NOTIFICATION_RECEIVED);
static_assert(Tellovant_AnalyticsEventDetails_Name_PushNotificationClicked == Name::PUSH_NOTIFICATION_CLICKED);

static_assert(Tellovant_AnalyticsEventDetails_Properties_Activity_Id == Properties::ACTIVITY_ID);
// Several keys end in SOURCE and differ only in what stands before it, next to a plain SOURCE
// further down. Swapping two of them on one side is caught as long as their values differ.
static_assert(Tellovant_AnalyticsEventDetails_Properties_Activities_Source == Properties::ACTIVITIES_SOURCE);
static_assert(Tellovant_AnalyticsEventDetails_Properties_Activity_Likers_Source == Properties::ACTIVITY_LIKERS_SOURCE);
static_assert(Tellovant_AnalyticsEventDetails_Properties_Comment_Likers_Source == Properties::COMMENT_LIKERS_SOURCE);
static_assert(Tellovant_AnalyticsEventDetails_Properties_Comments_Source == Properties::COMMENTS_SOURCE);
static_assert(Tellovant_AnalyticsEventDetails_Properties_Invites_Source == Properties::INVITES_SOURCE);
static_assert(Tellovant_AnalyticsEventDetails_Properties_Provider == Properties::PROVIDER);
static_assert(Tellovant_AnalyticsEventDetails_Properties_Action == Properties::ACTION);
static_assert(Tellovant_AnalyticsEventDetails_Properties_Title == Properties::TITLE);
static_assert(Tellovant_AnalyticsEventDetails_Properties_Duration == Properties::DURATION);
static_assert(Tellovant_AnalyticsEventDetails_Properties_Source == Properties::SOURCE);
static_assert(Tellovant_AnalyticsEventDetails_Properties_PushNotificationId == Properties::PUSH_NOTIFICATION_ID);
static_assert(Tellovant_AnalyticsEventDetails_Properties_Error_Message == Properties::ERROR_MESSAGE);
static_assert(Tellovant_AnalyticsEventDetails_Properties_Error_Source == Properties::ERROR_SOURCE);
static_assert(Tellovant_AnalyticsEventDetails_Properties_Error_Key == Properties::ERROR_KEY);
static_assert(Tellovant_AnalyticsEventDetails_Properties_Error_Severity == Properties::ERROR_SEVERITY);
static_assert(Tellovant_AnalyticsEventDetails_Properties_Is_Online == Properties::IS_ONLINE);
static_assert(Tellovant_AnalyticsEventDetails_Properties_Sub_Provider == Properties::SUB_PROVIDER);

}  // namespace

// Returned by value, so a caller may change its map without touching the core's table. The content
// comes straight from the core: a language added there shows up here even before it has an
// exported constant or a check above.
std::map<std::string, std::string> TellovantConstants::allLanguageCodes() { return LanguageCodes::all(); }

}  // namespace tellovant

// A const at namespace scope is normally private to its source file in C++. The linkage
// specification written directly on the definition makes the symbol visible to the linker, and
// under an unmangled name; moving both definitions into an extern "C" block with braces would make
// them private again.
extern "C" const double TellovantVersionNumber = 6.0;
// Starts with "@(#)", the marker the Unix tool "what" searches binaries for. The version stands
// here as text and above as a number, and no assertion ties the two together, so a new version has
// to be written in both.
extern "C" const unsigned char TellovantVersionString[] = "@(#)PROGRAM:Tellovant  PROJECT:Tellovant-6.0.0\n";
