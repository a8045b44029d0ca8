// The Olvex API: records, enums and (at the end of the file) the service.
// The SDK encodes these records with its own hand-written codec; the emulator and the
// cross-codec tests use the code the Thrift compiler generates from this file, so both
// must agree byte for byte. Every field is optional: the SDK never sends defaults.

namespace cpp olvex

// ---------------------------------------------------------------- enums

enum THErrorCode {
  UnknownError = 0,
  MissingFields = 1,
  InvalidSession = 2,
  IdentityAlreadyExists = 3,
  InvalidUserOrPassword = 4,
  PasswordsDontMatch = 5,
  InvalidToken = 6,
  PlatformNotEnabled = 7,
  MissingEmailAddress = 9,
  RateLimited = 10,
  InvalidIAPReceipt = 100,
  IAPNotSupported = 101,
  EMFieldCannotBeNull = 1000,
  EMFieldHasInvalidLength = 1010,
  EMInvalidProperties = 1020,
  EMInvalidEnumGiven = 1030,
  EMInvalidData = 1060,
  EMOther = 1099,
  EMResourceAlreadyExists = 5000,
  EMNotAuthenticated = 5040,
  EMFieldMismatch = 5050,
  EMUnauthorized = 5060,
  EMNotFound = 5070,
  EMFieldMustBeUnique = 5080,
  EMNeedsSDK6Migration = 5090,
  EMFacebookError = 5100,
  EMInvalidVATNumber = 5110,
  AFOlderXorNewer = 6001,
  AFInvalidNewer = 6002,
  AFInvalidOlder = 6003,
  AFInvalidLanguage = 6004,
  AFInvalidUser = 6005,
  AFInvalidImageUrl = 6006,
  AFNotEnoughPermissions = 6007,
  AFActivityNotFound = 6008,
  AFAuthorActivityNotFound = 6009,
  AFRelatedActivityNotFound = 6010,
  AFBanForbidden = 6011,
  SGInvalidParam = 7001,
  SGInvalidData = 7002,
  SGInvalidJson = 7003,
  SGRequiredParam = 7004,
  SGUnathorized = 7005,
  SGNotFound = 7006,
  SGGraphLoop = 7007,
  SGMethodNotAllowed = 7008,
  SGInvalidProvider = 7009,
  SGProviderError = 7010,
  BCErrBadRequest = 8001,
  BCErrUnknownError = 8002,
  BCErrInvalidApp = 8003,
  BCErrResourceNotFound = 8004,
  BCErrCampaignAlreadyExists = 8050,
  BCErrMissingCampaignID = 8051,
  BCErrMarketingTokenExists = 8052,
  BCErrMissingMarketingLinkFields = 8053,
  BCErrInvalidCampaignID = 8054,
  BCErrProcessAppOpenNoMatch = 8055,
  BCErrInsufficientPermissions = 8056,
  BCErrInvalidToken = 8057,
  SefnaInvalidPlatfromCreds = 9001,
  SefnaIOSCertProblem = 9002,
  SefnaRegWrongPlatform = 9003,
  SefnaNotValidInput = 9004,
  SefnaIOSCertValidationProblem = 9005,
  SefnaIOSSandboxCertForProd = 9006,
  SefnaIOSCertBadBundleID = 9007,
  SefnaTNDuplicateName = 9011,
  SefnaTNPayloadTooBig = 9012,
  SefnaTNInProgress = 9013,
  SefnaInvalidLanguage = 9021,
  SefnaDefaultLangTextIsMissing = 9022,
  SefnaDuplicateTemplate = 9023,
  SefnaReservedNameTemplate = 9024,
  SefnaNotificationTemplateNotFound = 9025,
  SefnaSenderDoesNotExist = 9026,
  SefnaNotificationTargetUsersEmpty = 9027,
  SefnaNotificationNoText = 9028,
  SefnaSendPNUsersLimit = 9029,
  GrelmRequestError = 10001,
  OstrelStripeError = 110001,
}

enum THReportingReason {
  SPAM = 0,
  INAPPROPRIATE_CONTENT = 1,
}

enum THReportStatus {
  OPEN = 0,
  CLOSED = 1,
}

enum THSdkRuntime {
  NATIVE = 0,
  UNITY = 1,
  MARMALADE = 2,
  CORDOVA = 3,
}

enum THDeviceOs {
  ANDROID = 0,
  IOS = 1,
  API = 2,
  WEB_ANDROID = 3,
  WEB_IOS = 4,
  WEB_DESKTOP = 5,
  OTHER = 6,
  DESKTOP_WINDOWS = 7,
  DESKTOP_MAC = 8,
  DESKTOP_LINUX = 9,
}

enum THUploadPurpose {
  ACTIVITY_FEED = 0,
  CHAT = 1,
  LANDING_PAGE = 2,
  THUMB_LANDING_PAGE = 3,
  INVITE_IMAGE = 4,
  APP_ICON = 5,
  CUSTOM_INVITE_IMAGE = 6,
  STICKY_ACTIVITY = 7,
  USER_AVATAR = 8,
  CUSTOM_LANDING_PAGE_IMAGE = 9,
}

enum THUploadType {
  IMAGE = 0,
  VIDEO = 1,
}

enum THAvailableField {
  ExtraSubject = 0,
  ExtraText = 1,
  ExtraStream = 2,
  ExtraGif = 3,
  ExtraVideo = 4,
}

enum THInviteType {
  BRINDLE_CAST = 1,
  MARKETING_CAMPAIGN = 2,
}

enum THAppOpenSource {
  Facebook = 0,
  Google = 1,
  DeepLink = 2,
  API = 3,
  Manual = 4,
}

enum THAppOpenKey {
  Url = 0,
  InstallBeginTimestamp = 1,
  ReferrerClickTimestamp = 2,
  Value = 3,
}

// ---------------------------------------------------------------- server errors

struct THError {
  1: optional THErrorCode errorCode,
  2: optional string errorMsg,
  3: optional map<string, string> context,
}

exception THErrors {
  1: optional list<THError> errors,
}

// ---------------------------------------------------------------- users

struct THIdentity {
  1: optional string provider,
  2: optional string providerId,
  3: optional string accessToken,
}

struct THPrivateUser {
  1: optional string id,
  2: optional string password,
  3: optional string displayName,
  4: optional string avatarUrl,
  5: optional map<string, string> publicProperties,
  6: optional map<string, string> privateProperties,
  7: optional map<string, string> internalPublicProperties,
  8: optional list<THIdentity> identities,
  9: optional map<string, string> internalPrivateProperties,
  10: optional string installDate,
  11: optional string installProvider,
}

struct THPublicUser {
  1: optional string id,
  2: optional string displayName,
  3: optional string avatarUrl,
  4: optional list<THIdentity> identities,
  5: optional map<string, string> publicProperties,
  6: optional map<string, string> internalPublicProperties,
  7: optional string installDate,
  8: optional string installProvider,
  9: optional THDeviceOs installPlatform,
  10: optional bool reinstall,
  11: optional bool installSuspicious,
  12: optional string installPlatformStr,
}

struct THUsersQuery {
  1: optional i32 limit,
  2: optional string name,
}

struct THUserReference {
  1: optional string id,
  2: optional string displayName,
  3: optional string avatarUrl,
}

struct THSuggestedFriend {
  1: optional THPublicUser user,
  2: optional i32 mutualFriends,
}

struct THBannedPublicUser {
  1: optional THPublicUser user,
  2: optional i64 banExpiry,
}

// ---------------------------------------------------------------- session and device

struct THSuperProperties {
  1: optional string appId,
  2: optional string appDeveloperId,
  3: optional string appDeveloperName,
  4: optional string city,
  5: optional string country,
  6: optional string region,
  7: optional string userId,
  8: optional string localTime,
  9: optional string ip,
  101: optional string appName,
  102: optional string appVersionPublic,
  103: optional string appVersionInternal,
  104: optional string appPackageName,
  105: optional THSdkRuntime sdkRuntime,
  106: optional string sdkRuntimeVersion,
  107: optional string sdkVersion,
  108: optional string sdkWrapperVersion,
  109: optional string sdkLanguage,
  110: optional string deviceTimezone,
  112: optional THDeviceOs deviceOs,
  113: optional string deviceOsVersion,
  114: optional string deviceCarrier,
  115: optional string deviceLanguage,
  116: optional string deviceManufacturer,
  117: optional string deviceModel,
  118: optional string deviceIdfa,
  119: optional string deviceIdfv,
  120: optional string deviceNetworkType,
  121: optional string deviceNetworkSubType,
  122: optional bool deviceJailbroken,
  123: optional bool isTestDevice,
  124: optional bool isEmulator,
}

struct THSdkAuthRequest {
  1: optional string appId,
  2: optional string userId,
  3: optional string password,
  4: optional THSuperProperties sessionProperties,
}

struct THAppPlatformProperties {
  1: optional i64 pushNotificationsCertificateExpiresDev,
  2: optional i64 pushNotificationsCertificateExpiresProd,
  3: optional string pushNotificationsPrivateKeyDev,
  4: optional string pushNotificationsPrivateKeyProd,
  5: optional string pushNotificationsCertificateDev,
  6: optional string pushNotificationsCertificateProd,
  7: optional string pushNotificationsEndpointDev,
  8: optional string pushNotificationsEndpointProd,
  9: optional string pushNotificationsAppKey,
  10: optional string pushNotificationsSenderId,
  11: optional string pushNotificationsActiveEnvironment,
  12: optional bool pushNotificationsStatus,
  13: optional string appleTeamId,
  14: optional string appleBundleId,
  15: optional string idExt,
  16: optional string androidCertificateFingerprint,
  17: optional bool enabled,
  19: optional bool pushNotificationsCertificateDevEnabled,
  20: optional bool pushNotificationsCertificateProdEnabled,
  21: optional string redirectUrl,
  22: optional string customLandingPage,
  23: optional bool iapEnabled,
  24: optional bool iapValidationEnabled,
  25: optional string iapPublicKey,
}

struct THApplicationInfo {
  1: optional string name,
  2: optional string iconUrl,
  3: optional map<string, string> properties,
}

struct THUploadChunkSize {
  1: optional i64 wifi,
  2: optional i64 lte,
  3: optional i64 tg,
  4: optional i64 other,
}

struct THSdkAuthResponse {
  1: optional string sessionId,
  2: optional THPrivateUser user,
  3: optional i64 serverTime,
  4: optional THAppPlatformProperties appPlatformProperties,
  5: optional bool firstSession,
  6: optional THApplicationInfo applicationInfo,
  7: optional string uploadEndpoint,
  8: optional THUploadChunkSize uploadChunkSize,
  9: optional i64 uploadFileSizeLimit,
}

// ---------------------------------------------------------------- activity feeds

struct THActivitiesQuery {
  1: optional i32 limit,
  2: optional string beforeId,
  3: optional string afterId,
  4: optional string userId,
  5: optional bool friendsFeed,
  6: optional list<string> tags,
}

struct THButton {
  1: optional string buttonAction,
  2: optional string buttonTitle,
}

struct THContent {
  1: optional string text,
  2: optional string imageUrl,
  3: optional THButton button,
  4: optional string videoUrl,
}

struct THPostAuthor {
  1: optional string id,
  2: optional string displayName,
  3: optional string avatarUrl,
  4: optional list<THIdentity> identities,
  5: optional bool verified,
  6: optional bool isApp,
  7: optional map<string, string> publicProperties,
}

struct THMention {
  1: optional i32 startIdx,
  2: optional i32 endIdx,
  3: optional string userId,
  4: optional string type,
}

struct THActivityPost {
  1: optional string id,
  2: optional THContent content,
  3: optional THPostAuthor author,
  4: optional i32 createdAt,
  5: optional i32 stickyStart,
  6: optional i32 stickyEnd,
  7: optional i32 commentsCount,
  8: optional i32 likesCount,
  9: optional bool likedByMe,
  10: optional string feedId,
  11: optional list<THMention> mentions,
}

struct THActivityPostContent {
  1: optional string text,
  2: optional string imageUrl,
  3: optional string buttonTitle,
  4: optional string buttonAction,
  5: optional string language,
  6: optional string videoUrl,
}

struct THTagsQuery {
  1: optional i32 limit,
  2: optional string name,
  3: optional string feedId,
}

struct THReportedActivityPost {
  1: optional THActivityPost activity,
  2: optional i32 reportsCount,
  3: optional THReportStatus reportStatus,
  4: optional i32 authorBanExpiry,
  5: optional i32 deletedAt,
}

// ---------------------------------------------------------------- analytics and uploads

struct THAnalyticsBaseEvent {
  1: optional map<string, string> customProperties,
  2: optional i64 deviceTime,
  3: optional string name,
  4: optional string id,
  5: optional i64 retryCount,
}

struct THAnalyticsEvent {
  1: optional THSuperProperties superProperties,
  2: optional map<string, string> customProperties,
  3: optional i64 deviceTime,
  4: optional string name,
}

struct THUploadParams {
  1: optional list<string> ids,
  2: optional THUploadPurpose purpose,
  3: optional string appId,
  4: optional THUploadType typ,
}

// ---------------------------------------------------------------- purchase receipts

struct THReceiptItem {
  1: optional string productID,
  2: optional string transactionID,
  3: optional i64 purchaseDate,
  4: optional i64 quantity,
  5: optional i64 isValid,
}

struct THReceipt {
  1: optional list<THReceiptItem> items,
  2: optional string checkpoint,
}

struct THReceiptOld {
  1: optional string productID,
  2: optional string transactionID,
  3: optional string purchaseDate,
  4: optional i64 quantity,
  5: optional string originalTransactionID,
  6: optional string originalTransactionDate,
  7: optional string expiresDate,
  8: optional i64 webOrderLineItemID,
  9: optional string cancellationDate,
}

// ---------------------------------------------------------------- invites and referrals

struct THInviteContent {
  1: optional string imageUrl,
  2: optional map<string, string> subject,
  3: optional map<string, string> text,
  4: optional string gifUrl,
  5: optional string videoUrl,
}

struct THInviteProperties {
  1: optional string action,
  2: optional list<THAvailableField> availableFields,
  3: optional string contentType,
  4: optional string className,
  5: optional string data,
  6: optional string packageName,
  7: optional string uti,
  8: optional string urlScheme,
  9: optional string imageExtension,
  10: optional map<string, string> annotations,
}

struct THInviteProvider {
  1: optional map<string, string> name,
  2: optional string providerId,
  3: optional THDeviceOs os,
  4: optional i32 displayOrder,
  5: optional string iconUrl,
  6: optional bool enabled,
  7: optional bool supportsInviteText,
  8: optional bool supportsInviteImageUrl,
  9: optional bool supportsInviteSubject,
  10: optional THInviteProperties properties,
  11: optional THInviteContent inviteContent,
  12: optional bool supportsGif,
  13: optional bool supportsVideo,
}

struct THInviteProviders {
  1: optional THInviteContent defaultInviteContent,
  2: optional list<THInviteProvider> providers,
}

struct THCreateTokenRequest {
  1: optional string providerId,
  2: optional THInviteType type,
  3: optional map<string, string> linkParams,
}

struct THCreateTokenResponse {
  1: optional string url,
  2: optional string token,
}

struct THFingerprint {
  1: optional string screenWidth,
  2: optional string screenHeight,
  3: optional string devicePixelRatio,
  4: optional string osName,
  5: optional string osVersion,
  6: optional string userAgent,
  7: optional string deviceBrand,
  9: optional string deviceModel,
  10: optional string ip,
}

struct THProcessAppOpenRequest {
  1: optional THFingerprint fingerprint,
  2: optional string referrer,
  3: optional string deepLinkUrl,
  4: optional bool isNewInstall,
  5: optional map<THAppOpenSource, string> referrers,
  6: optional map<THAppOpenSource, map<THAppOpenKey, string>> referrerData,
  7: optional map<string, string> deviceInfo,
}

struct THTokenInfo {
  1: optional string referrerUserId,
  2: optional string token,
  3: optional string provider,
  4: optional bool firstMatch,
  5: optional map<string, string> linkParams,
  6: optional map<string, string> internalData,
  7: optional bool guaranteedMatch,
  8: optional map<string, string> originalData,
}

// ---------------------------------------------------------------- notifications

struct THNotificationsQuery {
  1: optional i32 limit,
  2: optional string newer,
  3: optional string older,
  4: optional list<i32> type,
  5: optional bool isRead,
  6: optional string appId,
}

struct THNotification {
  1: optional string id,
  2: optional i32 createdAt,
  3: optional i32 type,
  4: optional bool isRead,
  5: optional i32 actionType,
  6: optional map<string, string> actionsArgs,
  7: optional string text,
  8: optional string title,
  9: optional THPostAuthor origin,
  10: optional string image,
  11: optional string video,
}

struct THNotificationsSetStatusParams {
  1: optional list<string> ids,
  2: optional bool isRead,
  3: optional string appId,
}

struct THCustomNotification {
  1: optional list<string> userIds,
  2: optional i32 action,
  3: optional map<string, string> actionData,
  4: optional string text,
  5: optional string title,
  6: optional string image,
  7: optional string video,
  8: optional string templateName,
  9: optional map<string, string> templateData,
}

struct THNotificationsSummary {
  1: optional i32 successCount,
}

struct THPushTarget {
  1: optional string token,
  2: optional string language,
  3: optional THDeviceOs platformId,
  4: optional bool iosSandbox,
}

struct THListNotificationsTextsQuery {
  1: optional i32 messageType,
  2: optional string language,
}

// ---------------------------------------------------------------- service

// Every function but echo reports refusals as THErrors in field 1 of its result. Every function
// but echo and authenticateSdk takes the session id as its first argument.
service OlvexService {
  string echo(1: string text),

  // session, users and friends
  THSdkAuthResponse authenticateSdk(1: THSdkAuthRequest request) throws (1: THErrors errors),
  bool updateSession(1: string sessionId, 2: THSuperProperties superProperties) throws (1: THErrors errors),
  THPrivateUser updateUser(1: string sessionId, 2: THPrivateUser request) throws (1: THErrors errors),
  THPrivateUser addIdentity(1: string sessionId, 2: THIdentity identity) throws (1: THErrors errors),
  THPrivateUser removeIdentity(1: string sessionId, 2: THIdentity identity) throws (1: THErrors errors),
  THPrivateUser getPrivateUserByIdentity(1: string sessionId, 2: THIdentity identity) throws (1: THErrors errors),
  THPublicUser getPublicUser(1: string sessionId, 2: string id) throws (1: THErrors errors),
  map<string, THPublicUser> getPublicUsersByIdentity(1: string sessionId, 2: string provider, 3: list<string> providerIds) throws (1: THErrors errors),
  list<THUserReference> findUsers(1: string sessionId, 2: THUsersQuery query) throws (1: THErrors errors),
  i32 addFriend(1: string sessionId, 2: string userId) throws (1: THErrors errors),
  i32 addFriendsByIdentity(1: string sessionId, 2: string provider, 3: list<string> providerIds) throws (1: THErrors errors),
  i32 removeFriend(1: string sessionId, 2: string userId) throws (1: THErrors errors),
  i32 setFriends(1: string sessionId, 2: list<string> userIds) throws (1: THErrors errors),
  i32 removeFriendsByIdentity(1: string sessionId, 2: string provider, 3: list<string> providerIds) throws (1: THErrors errors),
  i32 setFriendsByIdentity(1: string sessionId, 2: string provider, 3: list<string> providerIds) throws (1: THErrors errors),
  bool isFriend(1: string sessionId, 2: string userId) throws (1: THErrors errors),
  i32 getFriendsCount(1: string sessionId) throws (1: THErrors errors),
  list<THPublicUser> getFriends(1: string sessionId, 2: i32 offset, 3: i32 limit) throws (1: THErrors errors),
  list<THSuggestedFriend> getSuggestedFriends(1: string sessionId, 2: i32 offset, 3: i32 limit) throws (1: THErrors errors),
  list<THUserReference> getMentionFriends(1: string sessionId) throws (1: THErrors errors),

  // invites, referrals and feeds
  THCreateTokenResponse createInviteUrl(1: string sessionId, 2: THCreateTokenRequest request) throws (1: THErrors errors),
  THInviteProviders getInviteProviders(1: string sessionId) throws (1: THErrors errors),
  THTokenInfo processAppOpen(1: string sessionId, 2: THProcessAppOpenRequest request) throws (1: THErrors errors),
  list<THPublicUser> getReferredUsers(1: string sessionId) throws (1: THErrors errors),
  list<THActivityPost> getActivities(1: string sessionId, 2: string feed, 3: THActivitiesQuery query) throws (1: THErrors errors),
  list<THActivityPost> getStickyActivities(1: string sessionId, 2: string feed) throws (1: THErrors errors),
  list<THActivityPost> getComments(1: string sessionId, 2: string activityId, 3: THActivitiesQuery query) throws (1: THErrors errors),
  list<string> findTags(1: string sessionId, 2: THTagsQuery query) throws (1: THErrors errors),
  THActivityPost getActivity(1: string sessionId, 2: string activityId) throws (1: THErrors errors),
  THActivityPost postActivity(1: string sessionId, 2: string feed, 3: THActivityPostContent activityPostContent) throws (1: THErrors errors),
  THActivityPost postComment(1: string sessionId, 2: string activityId, 3: THActivityPostContent activityPostContent) throws (1: THErrors errors),
  THActivityPost likeActivity(1: string sessionId, 2: string activityId, 3: bool isLiked) throws (1: THErrors errors),
  list<THPostAuthor> getActivityLikers(1: string sessionId, 2: string activityId, 3: i32 offset, 4: i32 limit) throws (1: THErrors errors),
  bool deleteActivity(1: string sessionId, 2: string activityId) throws (1: THErrors errors),
  // reportingReason carries the number of a THReportingReason constant.
  bool reportActivity(1: string sessionId, 2: string activityId, 3: i32 reportingReason) throws (1: THErrors errors),

  // analytics, purchases, push and notifications
  bool trackAnalyticsEvents(1: string sessionId, 2: THSuperProperties commonProperties, 3: list<THAnalyticsBaseEvent> events) throws (1: THErrors errors),
  bool registerPushTarget(1: string sessionId, 2: THPushTarget pushTargetData) throws (1: THErrors errors),
  bool setPushNotificationsEnabled(1: string sessionId, 2: bool enabled) throws (1: THErrors errors),
  bool isPushNotificationsEnabled(1: string sessionId) throws (1: THErrors errors),
  THNotificationsSummary sendPushNotification(1: string sessionId, 2: THCustomNotification notification) throws (1: THErrors errors),
  list<THNotification> getNotificationsList(1: string sessionId, 2: THNotificationsQuery query) throws (1: THErrors errors),
  bool setNotificationsStatus(1: string sessionId, 2: THNotificationsSetStatusParams query) throws (1: THErrors errors),
  i32 getNotificationsCount(1: string sessionId, 2: THNotificationsQuery query) throws (1: THErrors errors),
  list<THReceiptOld> parseIAP(1: string sessionId, 2: binary receipt) throws (1: THErrors errors),
  THReceipt validateIAP(1: string sessionId, 2: binary receipt, 3: binary signature, 4: string checkpoint) throws (1: THErrors errors),
}
