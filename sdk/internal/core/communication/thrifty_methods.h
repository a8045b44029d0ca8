// The names under which server calls appear in the call log, one per operation.
#pragma once

#include <string_view>

namespace tellovant::sdk::internal::core::communication {

// Only a holder for constants; the deleted constructor keeps anyone from creating one. Each view
// points at a string literal, which lives as long as the program, so the views can be stored or
// passed on freely. The constants label calls and do not select them: the client method is passed
// separately to the call's body, so changing a text here changes the label and not the operation
// that runs.
struct ThriftyMethods {
  ThriftyMethods() = delete;

  // The text does not follow the constant's name: look for setUserLanguage when tracing this call.
  static constexpr std::string_view UPDATE_SESSION = "setUserLanguage";
  static constexpr std::string_view ADD_IDENTITY = "addIdentity";
  static constexpr std::string_view AUTHENTICATE_SDK = "authenticateSdk";
  static constexpr std::string_view GET_PRIVATE_USER = "getPrivateUserByIdentity";
  static constexpr std::string_view GET_PUBLIC_USER = "getPublicUser";
  // The texts of the identity variants leave out the AUTH that the constants carry.
  static constexpr std::string_view GET_PUBLIC_USERS_BY_AUTH_IDENTITIES = "getPublicUsersByIdentities";
  static constexpr std::string_view REMOVE_IDENTITY = "removeIdentity";
  static constexpr std::string_view UPDATE_USER = "updateUser";
  static constexpr std::string_view FIND_USERS = "findUsers";
  static constexpr std::string_view ADD_FRIEND = "addFriend";
  // Singular Friend in the text, although the constant is plural; the matching remove entry does
  // the same.
  static constexpr std::string_view ADD_FRIENDS_BY_AUTH_IDENTITIES = "addFriendByIdentities";
  static constexpr std::string_view REMOVE_FRIEND = "removeFriend";
  static constexpr std::string_view REMOVE_FRIENDS_BY_AUTH_IDENTITIES = "removeFriendByIdentities";
  static constexpr std::string_view IS_FRIEND = "isFriend";
  static constexpr std::string_view GET_FRIENDS_COUNT = "getFriendsCount";
  static constexpr std::string_view GET_FRIENDS = "getFriends";
  static constexpr std::string_view GET_SUGGESTED_FRIENDS = "getSuggestedFriends";
  static constexpr std::string_view GET_MENTION_FRIENDS = "getMentionFriends";
  static constexpr std::string_view SET_FRIENDS = "setFriends";
  // Here the text keeps Friends in the plural but has Identity in the singular, so one search
  // pattern does not find all the identity variants.
  static constexpr std::string_view SET_FRIENDS_BY_AUTH_IDENTITIES = "setFriendsByIdentity";
  static constexpr std::string_view CREATE_INVITE_URL = "createInviteUrl";
  // Channels in the constant, Providers in the text.
  static constexpr std::string_view GET_INVITE_CHANNELS = "getInviteProviders";
  static constexpr std::string_view PROCESS_APP_OPEN = "processAppOpen";
  static constexpr std::string_view GET_REFERRED_USERS = "getReferredUsers";
  static constexpr std::string_view GET_STICKY_ACTIVITIES = "getStickyActivities";
  static constexpr std::string_view GET_ACTIVITIES = "getActivities";
  static constexpr std::string_view GET_COMMENTS = "getComments";
  static constexpr std::string_view GET_ACTIVITY = "getActivity";
  static constexpr std::string_view POST_ACTIVITY = "postActivity";
  static constexpr std::string_view POST_COMMENT = "postComment";
  static constexpr std::string_view LIKE_ACTIVITY = "likeActivity";
  static constexpr std::string_view GET_ACTIVITY_LIKERS = "getActivityLikers";
  static constexpr std::string_view REPORT_ACTIVITY = "reportActivity";
  static constexpr std::string_view DELETE_ACTIVITY = "deleteActivity";
  static constexpr std::string_view FIND_TAGS = "findTags";
  static constexpr std::string_view TRACK_ANALYTICS_EVENTS = "trackAnalyticsEvents";
  // This text and the next match the client methods parseIAP and validateIAP, while the SDK
  // methods that use them are parseLocalPurchaseReceipt and validatePurchaseReceipts.
  static constexpr std::string_view PARSE_IAP = "parseIAP";
  static constexpr std::string_view VALIDATE_IAP = "validateIAP";
  static constexpr std::string_view REGISTER_PUSH_TARGET = "registerPushTarget";
  static constexpr std::string_view GET_NOTIFICATIONS_LIST = "getNotificationsList";
  static constexpr std::string_view GET_NOTIFICATIONS_COUNT = "getNotificationsCount";
  // The client method behind this label is setNotificationsStatus.
  static constexpr std::string_view SET_NOTIFICATIONS_READ = "setNotificationsRead";
  static constexpr std::string_view SET_PUSH_NOTIFICATIONS_ENABLED = "setPushNotificationsEnabled";
  static constexpr std::string_view IS_PUSH_NOTIFICATIONS_ENABLED = "isPushNotificationsEnabled";
  // The client method behind this label is sendPushNotification.
  static constexpr std::string_view SEND_NOTIFICATION = "sendNotification";
};

}  // namespace tellovant::sdk::internal::core::communication
