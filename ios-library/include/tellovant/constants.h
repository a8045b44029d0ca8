// The constants a host app names things with instead of literals: error codes and error keys, invite
// channel ids, feed names, languages, analytics event and property names, link-parameter keys, mention
// types, notification placeholders and action-data keys, install platforms and the library's version
// symbols. Each holds the very value the library uses inside. Constants only; thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tellovant {

// Error codes (Error::code()).
inline constexpr int64_t Tellovant_ErrorCode_Unknown = 0;
// The type matches what Error::code() returns, so the two compare without a conversion. These
// constants name only some of the codes an Error can carry, so a switch over them needs a default
// branch.
inline constexpr int64_t Tellovant_ErrorCode_IllegalArgument = 204;
inline constexpr int64_t Tellovant_ErrorCode_IllegalState = 205;
inline constexpr int64_t Tellovant_ErrorCode_NotFound = 207;
inline constexpr int64_t Tellovant_ErrorCode_UserIsBanned = 208;
// This code is lower than the ones listed above it, and 203 and 206 have no constant here. Compare
// with single constants and not with a range: a test for 204 to 208 would miss 202.
inline constexpr int64_t Tellovant_ErrorCode_NotInitialized = 202;
// This code lies outside the 2xx group, so code() / 100 gives 7 here and 2 for codes such as 204.
inline constexpr int64_t Tellovant_ErrorCode_NoInternet = 702;

// Keys of an error's user info.
inline constexpr std::string_view Tellovant_ErrorKey_ErrorsList = "Tellovant_ErrorKey_ErrorsList";
// This key belongs in the user info of an entry of the errors list, and Error::context() reads it
// from there. The user-info map is keyed by std::string with the default ordering, so a direct
// lookup must build the key first, as in userInfo().find(std::string(key)); a string_view does not
// convert by itself.
inline constexpr std::string_view Tellovant_ErrorKey_Context = "Tellovant_ErrorKey_Context";

// Invite channel ids, also the ids plugins are registered under.
inline constexpr std::string_view Tellovant_InviteChannelPluginId_Generic = "generic";
// The values are compiled into whatever includes this header. After a change to an id, the host
// app must be rebuilt too, or it goes on registering its plugin under the old text.
inline constexpr std::string_view Tellovant_InviteChannelPluginId_Email = "email";
inline constexpr std::string_view Tellovant_InviteChannelPluginId_Facebook = "facebook";
inline constexpr std::string_view Tellovant_InviteChannelPluginId_Hangouts = "hangouts";
// The id is shorter than the constant's name: "instagram", with no "direct" in it. Use the
// constant instead of deriving an id from the name.
inline constexpr std::string_view Tellovant_InviteChannelPluginId_InstagramDirect = "instagram";
inline constexpr std::string_view Tellovant_InviteChannelPluginId_Kakao = "kakao";
inline constexpr std::string_view Tellovant_InviteChannelPluginId_Kik = "kik";
inline constexpr std::string_view Tellovant_InviteChannelPluginId_Line = "line";
// One word without a separator, although the constant's name has an underscore. It begins with the
// whole of "facebook", another channel's id, so ids must be compared in full and not by prefix.
inline constexpr std::string_view Tellovant_InviteChannelPluginId_Facebook_Messenger = "facebookmessenger";
inline constexpr std::string_view Tellovant_InviteChannelPluginId_NativeShare = "nativeshare";
inline constexpr std::string_view Tellovant_InviteChannelPluginId_Snapchat = "snapchat";
inline constexpr std::string_view Tellovant_InviteChannelPluginId_Sms = "sms";
inline constexpr std::string_view Tellovant_InviteChannelPluginId_Twitter = "twitter";
inline constexpr std::string_view Tellovant_InviteChannelPluginId_Telegram = "telegram";
inline constexpr std::string_view Tellovant_InviteChannelPluginId_Viber = "viber";
inline constexpr std::string_view Tellovant_InviteChannelPluginId_VK = "vk";
inline constexpr std::string_view Tellovant_InviteChannelPluginId_WhatsApp = "whatsapp";
inline constexpr std::string_view Tellovant_InviteChannelPluginId_GooglePlus = "googleplus";

// Invites, feeds, users and settings.
inline constexpr std::string_view Tellovant_InviteContentPlaceholder_App_Invite_Url = "[APP_INVITE_URL]";
// The dollar sign is part of the key. It keeps this key apart from the plain "title" used as an
// analytics property name, so the two constants cannot stand in for each other.
inline constexpr std::string_view Tellovant_Custom_Title = "$title";
inline constexpr std::string_view Tellovant_Custom_Description = "$description";
// The landing-page image: an image URL text or an Image.
inline constexpr std::string_view Tellovant_Custom_Image = "$image";
inline constexpr std::string_view Tellovant_Custom_YouTubeVideo = "$youtube_video";
inline constexpr std::string_view Tellovant_ActivityFeed_GlobalFeed = "g-global";
// An integer, unlike the text constants around it; its signed 64-bit type matters when it is
// compared with an unsigned container size.
inline constexpr int64_t Tellovant_ActivityFeed_DefaultLimit = 10;
inline constexpr std::string_view Tellovant_MentionType_User = "user";
inline constexpr std::string_view Tellovant_MentionType_App = "app";
// The text equals the Facebook invite channel's id, but the two name different things and should
// stay separate constants. It is in lower case, the form in which customIdentityForProvider keeps
// provider ids, so it can be compared with a kept id as it stands.
inline constexpr std::string_view Tellovant_AuthIdentityProviderId_Facebook = "facebook";
inline constexpr std::string_view Tellovant_MetaDataKey_UiConfigurationFile = "tellovant.sdk.UiConfigurationFile";

// Placeholders of notifications sent to other users: receivers, and texts the server fills in.
inline constexpr std::string_view Tellovant_NotificationPlaceholder_Receivers_Friends = "friends";
inline constexpr std::string_view Tellovant_NotificationPlaceholder_Receivers_ReferredUsers = "referred_users";
inline constexpr std::string_view Tellovant_NotificationPlaceholder_Receivers_Referrer = "referrer";
// The square brackets and capitals are part of the placeholder. The receiver placeholders above
// are bare lower-case words, so the two kinds differ in form as well as in use.
inline constexpr std::string_view Tellovant_NotificationPlaceholder_CustomText_SenderDisplayName =
    "[SENDER_DISPLAY_NAME]";
inline constexpr std::string_view Tellovant_NotificationPlaceholder_CustomText_ReceiverDisplayName =
    "[RECEIVER_DISPLAY_NAME]";

// Keys of a notification's action data.
inline constexpr std::string_view TellovantNotificationKey_OpenActivity_ActivityId = "$activity_id";
// The action-data keys start with a dollar sign. "$activity_id" is therefore a different key from
// the analytics property "activity_id", and looking up one never finds the other.
inline constexpr std::string_view TellovantNotificationKey_OpenActivity_CommentId = "$comment_id";
inline constexpr std::string_view TellovantNotificationKey_OpenActivity_FeedName = "$feed_name";
inline constexpr std::string_view TellovantNotificationKey_OpenProfile_UserId = "$user_id";
inline constexpr std::string_view TellovantNotificationKey_OpenUrl_Url = "$url";

// The platforms a referred user can have installed the app on.
inline constexpr std::string_view TellovantInstallPlatform_Android = "Android";
// The platform texts mix cases ("iOS", "API", "Web_iOS"), and string_view comparison is
// case-sensitive, so "ios" does not match.
inline constexpr std::string_view TellovantInstallPlatform_iOS = "iOS";
inline constexpr std::string_view TellovantInstallPlatform_API = "API";
// A web install has a value of its own and is not a variant of "Android": equality with "Android"
// is false for "Web_Android", and so is a test for that prefix. Code that wants both must test for
// both.
inline constexpr std::string_view TellovantInstallPlatform_Web_Android = "Web_Android";
inline constexpr std::string_view TellovantInstallPlatform_Web_iOS = "Web_iOS";
inline constexpr std::string_view TellovantInstallPlatform_Web_Desktop = "Web_Desktop";
inline constexpr std::string_view TellovantInstallPlatform_Desktop_Windows = "Desktop_Windows";
inline constexpr std::string_view TellovantInstallPlatform_Desktop_Mac = "Desktop_Mac";
inline constexpr std::string_view TellovantInstallPlatform_Desktop_Linux = "Desktop_Linux";
inline constexpr std::string_view TellovantInstallPlatform_Other = "Other";

// Language codes.
inline constexpr std::string_view Tellovant_Languages_Default = "en";
// The two Chinese codes differ only in their last letter, so cutting a code down to its first two
// letters would merge them into "zh".
inline constexpr std::string_view Tellovant_Languages_ChineseSimplified = "zh-Hans";
inline constexpr std::string_view Tellovant_Languages_ChineseTraditional = "zh-Hant";
inline constexpr std::string_view Tellovant_Languages_Danish = "da";
inline constexpr std::string_view Tellovant_Languages_Dutch = "nl";
// The same text as the default language. This entry is the one counted among the 24 codes, which
// run from Chinese to Vietnamese; the default adds no further key to the map.
inline constexpr std::string_view Tellovant_Languages_English = "en";
inline constexpr std::string_view Tellovant_Languages_French = "fr";
inline constexpr std::string_view Tellovant_Languages_German = "de";
inline constexpr std::string_view Tellovant_Languages_Icelandic = "is";
inline constexpr std::string_view Tellovant_Languages_Indonesian = "id";
inline constexpr std::string_view Tellovant_Languages_Italian = "it";
inline constexpr std::string_view Tellovant_Languages_Japanese = "ja";
inline constexpr std::string_view Tellovant_Languages_Korean = "ko";
inline constexpr std::string_view Tellovant_Languages_Malay = "ms";
// The code is "nb", for Bokmål; a locale given as "no" does not equal it and has to be mapped
// first.
inline constexpr std::string_view Tellovant_Languages_Norwegian = "nb";
inline constexpr std::string_view Tellovant_Languages_Polish = "pl";
inline constexpr std::string_view Tellovant_Languages_Portuguese = "pt";
// The region is in lower case, unlike the script part of "zh-Hans". A lookup with "pt-BR"
// therefore misses the entry, and dropping the region gives "pt", which is a separate language
// here. In the sorted map "pt" comes directly before "pt-br".
inline constexpr std::string_view Tellovant_Languages_PortugueseBrazillian = "pt-br";
inline constexpr std::string_view Tellovant_Languages_Russian = "ru";
inline constexpr std::string_view Tellovant_Languages_Spanish = "es";
inline constexpr std::string_view Tellovant_Languages_Swedish = "sv";
inline constexpr std::string_view Tellovant_Languages_Tagalog = "tl";
inline constexpr std::string_view Tellovant_Languages_Turkish = "tr";
inline constexpr std::string_view Tellovant_Languages_Ukrainian = "uk";
inline constexpr std::string_view Tellovant_Languages_Vietnamese = "vi";

// Analytics event names.
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Name_App_Session_Start = "app_session_start";
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Name_App_Session_End = "app_session_end";
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Name_Ui_Invite_Clicked = "ui_invite_clicked";
// This name ends in "click", while the invite and push events end in "clicked". Event names cannot
// be built from one pattern, so take them from the constants.
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Name_Ui_User_Activity_Action_Click =
    "ui_user_activity_action_click";
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Name_Ui_User_Activity_Play_Video_Click =
    "ui_user_activity_play_video_click";
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Name_Ui_Content_Session = "ui_content_session";
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Name_Sdk_Error = "sdk_error";
// It shares the "ui_" prefix with the click and content-session events, so a filter on that prefix
// also picks up errors.
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Name_Ui_Error = "ui_error";
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Name_PushNotificationReceived =
    "push_notification_received";
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Name_PushNotificationClicked =
    "push_notification_clicked";

// Analytics property names.
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Properties_Activity_Id = "activity_id";
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Properties_Activities_Source = "activities";
// The text says "likelist" where the constant's name says "Likers"; search for the value when
// tracing it in recorded data.
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Properties_Activity_Likers_Source =
    "activity_likelist";
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Properties_Comment_Likers_Source = "comment_likelist";
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Properties_Comments_Source = "comments";
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Properties_Invites_Source = "brindlecast";
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Properties_Provider = "provider";
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Properties_Action = "action";
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Properties_Title = "title";
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Properties_Duration = "duration";
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Properties_Source = "source";
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Properties_PushNotificationId = "notification_id";
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Properties_Error_Message = "error_message";
// A key separate from plain "source", so one event can carry both without either overwriting the
// other.
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Properties_Error_Source = "error_source";
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Properties_Error_Key = "error_key";
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Properties_Error_Severity = "error_severity";
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Properties_Is_Online = "is_online";
// A key separate from "provider", so both can be set on one event.
inline constexpr std::string_view Tellovant_AnalyticsEventDetails_Properties_Sub_Provider = "sub_provider";

// Serves only as a scope for a static function. allLanguageCodes() returns its map by value, so a
// caller may change its copy freely, but must keep that copy in a variable while using iterators:
// begin() and end() from two calls belong to different maps.
class TellovantConstants {
 public:
  // Deleting the constructor stops anyone from making an object. Under C++20, which these headers
  // need for std::span, a declared constructor also keeps the class from being an aggregate, so
  // TellovantConstants{} is rejected as well.
  TellovantConstants() = delete;

  // Each of the 24 supported language codes with its name ("pt-br" -> "Portuguese_brazillian"), sorted
  // by code. The default language is not an entry of its own.
  static std::map<std::string, std::string> allLanguageCodes();
};

}  // namespace tellovant

// The library's version symbols (not the version it reports, which is Tellovant::sdkVersion()).
extern "C" const double TellovantVersionNumber;
// "@(#)PROGRAM:Tellovant  PROJECT:Tellovant-6.0.0" and a line feed, NUL-terminated.
extern "C" const unsigned char TellovantVersionString[];
