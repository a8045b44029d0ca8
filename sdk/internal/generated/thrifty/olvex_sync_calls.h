// The calls of the API service as declarative tables, one struct per server function: the function's
// name, its result type, whether its reply carries the server's errors, and its arguments, each an
// optional member (absent is refused) listed with its field id and wire name in `fields()`, exactly
// as records list theirs (record.h). OlvexSyncClient writes a call as the message's argument struct
// and reads the reply's result struct (SyncCallReply) through the same generic codec (wire_codec.h),
// so no call has read or write code of its own. Plain values; fill and use one on one thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "sdk/internal/generated/thrifty/olvex_sync.h"
#include "sdk/internal/generated/thrifty/th_errors.h"
#include "sdk/internal/generated/thrifty/wire_codec.h"

namespace tellovant::sdk::internal::generated::thrifty {

// The result struct of a reply: field 0 holds the result when the call succeeded, field 1 the server's
// error report (for every function but echo). Other fields, and these ids with another wire type, are
// skipped when read.
template <class R, bool ReportsErrors>
struct SyncCallReply;

// The member for field 1 exists only in this specialization, so the bool picks at compile time
// whether a server error can be received at all. A function marked false by mistake would have its
// error record skipped as an unknown field, leaving success empty with no reason given.
template <class R>
struct SyncCallReply<R, true> {
  // Empty means that no usable field 0 arrived, which differs from a result that is false, 0 or an
  // empty list. Both members can stay empty after a read, since a field with another id or wire
  // type is skipped, so neither may be assumed present.
  std::optional<R> success;
  std::optional<THErrors> errors;

  static constexpr auto fields() {
    // Thrift reserves id 0 of a result struct for the return value and numbers the declared
    // exceptions from 1, which is why these ids start lower than those of the arguments. Inside
    // the template, SyncCallReply names the current specialization, so the member pointers fit
    // every result type.
    return std::tuple{FieldDef<0, &SyncCallReply::success>{"success", false},
                      FieldDef<1, &SyncCallReply::errors>{"errors", false}};
  }
};

// With only field 0 listed, a field 1 in such a reply is skipped as unknown. Echo is the call that
// selects this form.
template <class R>
struct SyncCallReply<R, false> {
  // This has to be checked before use, since a reply without a field 0 of the right wire type
  // leaves it empty.
  std::optional<R> success;

  static constexpr auto fields() {
    return std::tuple{FieldDef<0, &SyncCallReply::success>{"success", false}};
  }
};

// The body of an EXCEPTION reply: the Thrift runtime's application error.
struct SyncCallApplicationError {
  // Both members are optional because an application error may arrive without either of them. An
  // absent text or code therefore does not make the body unreadable.
  std::optional<std::string> message;
  // Kept as a plain number instead of an enumeration, so a code that this library has no name for
  // is still held as received.
  std::optional<int32_t> type;

  static constexpr auto fields() {
    // Ids 1 and 2 are those of Thrift's own application exception, common to all Thrift runtimes.
    // They are not tied to this API and stay the same when its functions change.
    return std::tuple{field<1, &SyncCallApplicationError::message>("message"),
                      field<2, &SyncCallApplicationError::type>("type")};
  }
};

// One of the two calls without a session id, so its only argument takes field 1. That id holds the
// session in every call from updateSession onwards.
struct EchoSyncCall {
  // A Thrift server chooses the function to run by this name, matched exactly. The C++ struct can
  // be renamed freely, but this text cannot.
  static constexpr const char* NAME = "echo";
  // The one false in the tables. It matches SyncCallReply<std::string, false>, whose reply has no
  // member for an error record.
  static constexpr bool REPORTS_ERRORS = false;
  using Result = std::string;
  // Absent and empty are different here: an unset text is refused, while an empty string counts as
  // present and is a valid argument.
  Arg<std::string> text;

  static constexpr auto fields() { return std::tuple{field<1, &EchoSyncCall::text>("text")}; }
};

// Takes no session id, unlike the calls below it, so request is field 1 here, where updateUser has
// its own request as field 2.
struct AuthenticateSdkSyncCall {
  static constexpr const char* NAME = "authenticateSdk";
  // Has to agree with what the server declares for the function. True gives the reply a member for
  // field 1, so a refusal arrives as THErrors and is not dropped as an unknown field.
  static constexpr bool REPORTS_ERRORS = true;
  using Result = THSdkAuthResponse;
  Arg<THSdkAuthRequest> request;

  static constexpr auto fields() {
    return std::tuple{field<1, &AuthenticateSdkSyncCall::request>("request")};
  }
};

// The bool result travels inside an optional, so a reply of false is a completed call and is not
// the same as a reply without a result. Testing the optional itself would only ask whether an
// answer came.
struct UpdateSessionSyncCall {
  static constexpr const char* NAME = "updateSession";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = bool;
  // The session id is the first member and field 1 from this call on. These structs are plain
  // aggregates, so moving a member changes what a positional initializer fills, while the ids in
  // fields() decide the place on the wire.
  Arg<std::string> sessionId;
  Arg<THSuperProperties> superProperties;

  static constexpr auto fields() {
    // Each entry ties an id and a wire name to a member. An argument that is declared above but
    // not listed here would be neither checked for absence nor written, because the codec knows
    // only this list.
    return std::tuple{field<1, &UpdateSessionSyncCall::sessionId>("sessionId"),
                      field<2, &UpdateSessionSyncCall::superProperties>("superProperties")};
  }
};

// The same record type goes out as the argument and comes back as the result. The two are separate
// values, so the one returned should be read from the reply and not assumed equal to the one sent.
struct UpdateUserSyncCall {
  static constexpr const char* NAME = "updateUser";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = THPrivateUser;
  Arg<std::string> sessionId;
  Arg<THPrivateUser> request;

  static constexpr auto fields() {
    return std::tuple{field<1, &UpdateUserSyncCall::sessionId>("sessionId"),
                      field<2, &UpdateUserSyncCall::request>("request")};
  }
};

// Has the same arguments and result type as removeIdentity and getPrivateUserByIdentity. Only NAME
// tells the three requests apart, so a wrong name in a copied struct would compile and call
// another function.
struct AddIdentitySyncCall {
  static constexpr const char* NAME = "addIdentity";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = THPrivateUser;
  Arg<std::string> sessionId;
  Arg<THIdentity> identity;

  static constexpr auto fields() {
    return std::tuple{field<1, &AddIdentitySyncCall::sessionId>("sessionId"),
                      field<2, &AddIdentitySyncCall::identity>("identity")};
  }
};

struct RemoveIdentitySyncCall {
  static constexpr const char* NAME = "removeIdentity";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = THPrivateUser;
  Arg<std::string> sessionId;
  Arg<THIdentity> identity;

  static constexpr auto fields() {
    // The member pointers must name this struct. A pointer left over from a sibling such as
    // AddIdentitySyncCall belongs to an unrelated type and cannot be applied to an object of this
    // one.
    return std::tuple{field<1, &RemoveIdentitySyncCall::sessionId>("sessionId"),
                      field<2, &RemoveIdentitySyncCall::identity>("identity")};
  }
};

// A lookup that returns the same private record as the two calls that change identities, under the
// same field ids 1 and 2.
struct GetPrivateUserByIdentitySyncCall {
  static constexpr const char* NAME = "getPrivateUserByIdentity";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = THPrivateUser;
  Arg<std::string> sessionId;
  Arg<THIdentity> identity;

  static constexpr auto fields() {
    return std::tuple{field<1, &GetPrivateUserByIdentitySyncCall::sessionId>("sessionId"),
                      field<2, &GetPrivateUserByIdentitySyncCall::identity>("identity")};
  }
};

struct GetPublicUserSyncCall {
  static constexpr const char* NAME = "getPublicUser";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = THPublicUser;
  Arg<std::string> sessionId;
  Arg<std::string> id;

  static constexpr auto fields() {
    return std::tuple{field<1, &GetPublicUserSyncCall::sessionId>("sessionId"),
                      field<2, &GetPublicUserSyncCall::id>("id")};
  }
};

// The result is an unordered map, so the order of entries in the reply is lost on reading and
// callers should look entries up by key. An empty map is still a present result.
struct GetPublicUsersByIdentitySyncCall {
  static constexpr const char* NAME = "getPublicUsersByIdentity";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = std::unordered_map<std::string, THPublicUser>;
  Arg<std::string> sessionId;
  Arg<std::string> provider;
  // One provider applies to the whole list of ids, so ids of two providers need two calls.
  Arg<std::vector<std::string>> providerIds;

  static constexpr auto fields() {
    return std::tuple{field<1, &GetPublicUsersByIdentitySyncCall::sessionId>("sessionId"),
                      field<2, &GetPublicUsersByIdentitySyncCall::provider>("provider"),
                      field<3, &GetPublicUsersByIdentitySyncCall::providerIds>("providerIds")};
  }
};

struct FindUsersSyncCall {
  static constexpr const char* NAME = "findUsers";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = std::vector<THUserReference>;
  Arg<std::string> sessionId;
  Arg<THUsersQuery> query;

  static constexpr auto fields() {
    return std::tuple{field<1, &FindUsersSyncCall::sessionId>("sessionId"),
                      field<2, &FindUsersSyncCall::query>("query")};
  }
};

// Shares its argument layout and int32_t result with removeFriend and differs from it on the wire
// by name alone. A result of 0 is a present value, not a missing one.
struct AddFriendSyncCall {
  static constexpr const char* NAME = "addFriend";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = int32_t;
  Arg<std::string> sessionId;
  Arg<std::string> userId;

  static constexpr auto fields() {
    return std::tuple{field<1, &AddFriendSyncCall::sessionId>("sessionId"),
                      field<2, &AddFriendSyncCall::userId>("userId")};
  }
};

struct AddFriendsByIdentitySyncCall {
  static constexpr const char* NAME = "addFriendsByIdentity";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = int32_t;
  Arg<std::string> sessionId;
  Arg<std::string> provider;
  Arg<std::vector<std::string>> providerIds;

  static constexpr auto fields() {
    // The ids 1, 2 and 3 are the same in the add, remove and set variants by identity. Thrift
    // readers commonly skip a field whose wire type is not the expected one, so exchanging the ids
    // of the string provider and the list providerIds would lose both arguments.
    return std::tuple{field<1, &AddFriendsByIdentitySyncCall::sessionId>("sessionId"),
                      field<2, &AddFriendsByIdentitySyncCall::provider>("provider"),
                      field<3, &AddFriendsByIdentitySyncCall::providerIds>("providerIds")};
  }
};

struct RemoveFriendSyncCall {
  static constexpr const char* NAME = "removeFriend";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = int32_t;
  Arg<std::string> sessionId;
  Arg<std::string> userId;

  static constexpr auto fields() {
    return std::tuple{field<1, &RemoveFriendSyncCall::sessionId>("sessionId"),
                      field<2, &RemoveFriendSyncCall::userId>("userId")};
  }
};

// Takes a whole list where addFriend takes one id. An empty list counts as present and is sent, so
// a caller with nothing to send must decide whether to make the call at all.
struct SetFriendsSyncCall {
  static constexpr const char* NAME = "setFriends";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = int32_t;
  Arg<std::string> sessionId;
  Arg<std::vector<std::string>> userIds;

  static constexpr auto fields() {
    return std::tuple{field<1, &SetFriendsSyncCall::sessionId>("sessionId"),
                      field<2, &SetFriendsSyncCall::userIds>("userIds")};
  }
};

struct RemoveFriendsByIdentitySyncCall {
  static constexpr const char* NAME = "removeFriendsByIdentity";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = int32_t;
  Arg<std::string> sessionId;
  Arg<std::string> provider;
  Arg<std::vector<std::string>> providerIds;

  static constexpr auto fields() {
    return std::tuple{field<1, &RemoveFriendsByIdentitySyncCall::sessionId>("sessionId"),
                      field<2, &RemoveFriendsByIdentitySyncCall::provider>("provider"),
                      field<3, &RemoveFriendsByIdentitySyncCall::providerIds>("providerIds")};
  }
};

// Differs from setFriends in identifying people by provider and provider ids, which moves the list
// from field 2 to field 3.
struct SetFriendsByIdentitySyncCall {
  static constexpr const char* NAME = "setFriendsByIdentity";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = int32_t;
  Arg<std::string> sessionId;
  Arg<std::string> provider;
  Arg<std::vector<std::string>> providerIds;

  static constexpr auto fields() {
    return std::tuple{field<1, &SetFriendsByIdentitySyncCall::sessionId>("sessionId"),
                      field<2, &SetFriendsByIdentitySyncCall::provider>("provider"),
                      field<3, &SetFriendsByIdentitySyncCall::providerIds>("providerIds")};
  }
};

struct IsFriendSyncCall {
  static constexpr const char* NAME = "isFriend";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = bool;
  Arg<std::string> sessionId;
  Arg<std::string> userId;

  static constexpr auto fields() {
    return std::tuple{field<1, &IsFriendSyncCall::sessionId>("sessionId"),
                      field<2, &IsFriendSyncCall::userId>("userId")};
  }
};

// The session id is the only argument, so no filter or page can be given, and the result is one
// number.
struct GetFriendsCountSyncCall {
  static constexpr const char* NAME = "getFriendsCount";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = int32_t;
  Arg<std::string> sessionId;

  static constexpr auto fields() {
    return std::tuple{field<1, &GetFriendsCountSyncCall::sessionId>("sessionId")};
  }
};

// A page is chosen by two plain numbers. For offset 40 and limit 20, field 2 carries 40 and field
// 3 carries 20. Both have the same type, so exchanging them compiles without complaint.
struct GetFriendsSyncCall {
  static constexpr const char* NAME = "getFriends";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = std::vector<THPublicUser>;
  Arg<std::string> sessionId;
  // There is no default of 0: the first page needs an explicit offset of 0, as an unset one is
  // refused like any other absent argument.
  Arg<int32_t> offset;
  Arg<int32_t> limit;

  static constexpr auto fields() {
    return std::tuple{field<1, &GetFriendsSyncCall::sessionId>("sessionId"),
                      field<2, &GetFriendsSyncCall::offset>("offset"),
                      field<3, &GetFriendsSyncCall::limit>("limit")};
  }
};

// Pages in the same way as getFriends, with ids 2 and 3, but its list elements are
// THSuggestedFriend records, so the two replies cannot be read through the same result type.
struct GetSuggestedFriendsSyncCall {
  static constexpr const char* NAME = "getSuggestedFriends";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = std::vector<THSuggestedFriend>;
  Arg<std::string> sessionId;
  Arg<int32_t> offset;
  Arg<int32_t> limit;

  static constexpr auto fields() {
    return std::tuple{field<1, &GetSuggestedFriendsSyncCall::sessionId>("sessionId"),
                      field<2, &GetSuggestedFriendsSyncCall::offset>("offset"),
                      field<3, &GetSuggestedFriendsSyncCall::limit>("limit")};
  }
};

// Unlike getFriends it has no offset or limit, so the reply is one list that the caller cannot
// divide into pages.
struct GetMentionFriendsSyncCall {
  static constexpr const char* NAME = "getMentionFriends";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = std::vector<THUserReference>;
  Arg<std::string> sessionId;

  static constexpr auto fields() {
    return std::tuple{field<1, &GetMentionFriendsSyncCall::sessionId>("sessionId")};
  }
};

struct CreateInviteUrlSyncCall {
  static constexpr const char* NAME = "createInviteUrl";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = THCreateTokenResponse;
  Arg<std::string> sessionId;
  Arg<THCreateTokenRequest> request;

  static constexpr auto fields() {
    return std::tuple{field<1, &CreateInviteUrlSyncCall::sessionId>("sessionId"),
                      field<2, &CreateInviteUrlSyncCall::request>("request")};
  }
};

struct GetInviteProvidersSyncCall {
  static constexpr const char* NAME = "getInviteProviders";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = THInviteProviders;
  Arg<std::string> sessionId;

  static constexpr auto fields() {
    return std::tuple{field<1, &GetInviteProvidersSyncCall::sessionId>("sessionId")};
  }
};

// OlvexSync offers this function in two forms, processAppOpen and answerProcessAppOpen, with the
// same arguments and result record. They differ only in whether a THErrors is raised or handed
// back as the second alternative of Answer, so the table need not distinguish them.
struct ProcessAppOpenSyncCall {
  static constexpr const char* NAME = "processAppOpen";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = THTokenInfo;
  Arg<std::string> sessionId;
  Arg<THProcessAppOpenRequest> request;

  static constexpr auto fields() {
    return std::tuple{field<1, &ProcessAppOpenSyncCall::sessionId>("sessionId"),
                      field<2, &ProcessAppOpenSyncCall::request>("request")};
  }
};

struct GetReferredUsersSyncCall {
  static constexpr const char* NAME = "getReferredUsers";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = std::vector<THPublicUser>;
  Arg<std::string> sessionId;

  static constexpr auto fields() {
    return std::tuple{field<1, &GetReferredUsersSyncCall::sessionId>("sessionId")};
  }
};

// Matches getComments in argument types and result, but field 2 is a feed here and an activity id
// there. Both are strings, so the compiler does not notice one given for the other.
struct GetActivitiesSyncCall {
  static constexpr const char* NAME = "getActivities";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = std::vector<THActivityPost>;
  Arg<std::string> sessionId;
  Arg<std::string> feed;
  Arg<THActivitiesQuery> query;

  static constexpr auto fields() {
    return std::tuple{field<1, &GetActivitiesSyncCall::sessionId>("sessionId"),
                      field<2, &GetActivitiesSyncCall::feed>("feed"),
                      field<3, &GetActivitiesSyncCall::query>("query")};
  }
};

// Carries no query, so field 3 of getActivities has no counterpart and the caller cannot narrow
// the list.
struct GetStickyActivitiesSyncCall {
  static constexpr const char* NAME = "getStickyActivities";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = std::vector<THActivityPost>;
  Arg<std::string> sessionId;
  Arg<std::string> feed;

  static constexpr auto fields() {
    return std::tuple{field<1, &GetStickyActivitiesSyncCall::sessionId>("sessionId"),
                      field<2, &GetStickyActivitiesSyncCall::feed>("feed")};
  }
};

struct GetCommentsSyncCall {
  static constexpr const char* NAME = "getComments";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = std::vector<THActivityPost>;
  Arg<std::string> sessionId;
  Arg<std::string> activityId;
  Arg<THActivitiesQuery> query;

  static constexpr auto fields() {
    return std::tuple{field<1, &GetCommentsSyncCall::sessionId>("sessionId"),
                      field<2, &GetCommentsSyncCall::activityId>("activityId"),
                      field<3, &GetCommentsSyncCall::query>("query")};
  }
};

struct FindTagsSyncCall {
  static constexpr const char* NAME = "findTags";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = std::vector<std::string>;
  Arg<std::string> sessionId;
  Arg<THTagsQuery> query;

  static constexpr auto fields() {
    return std::tuple{field<1, &FindTagsSyncCall::sessionId>("sessionId"),
                      field<2, &FindTagsSyncCall::query>("query")};
  }
};

struct GetActivitySyncCall {
  static constexpr const char* NAME = "getActivity";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = THActivityPost;
  Arg<std::string> sessionId;
  Arg<std::string> activityId;

  static constexpr auto fields() {
    return std::tuple{field<1, &GetActivitySyncCall::sessionId>("sessionId"),
                      field<2, &GetActivitySyncCall::activityId>("activityId")};
  }
};

// The reply is a full THActivityPost and not just an id, so the stored post can be taken from it
// without a following getActivity.
struct PostActivitySyncCall {
  static constexpr const char* NAME = "postActivity";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = THActivityPost;
  Arg<std::string> sessionId;
  Arg<std::string> feed;
  Arg<THActivityPostContent> activityPostContent;

  static constexpr auto fields() {
    return std::tuple{field<1, &PostActivitySyncCall::sessionId>("sessionId"),
                      field<2, &PostActivitySyncCall::feed>("feed"),
                      field<3, &PostActivitySyncCall::activityPostContent>("activityPostContent")};
  }
};

// Parallel to postActivity with the same content record in field 3. Field 2 names the activity
// being commented on in place of the feed.
struct PostCommentSyncCall {
  static constexpr const char* NAME = "postComment";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = THActivityPost;
  Arg<std::string> sessionId;
  Arg<std::string> activityId;
  Arg<THActivityPostContent> activityPostContent;

  static constexpr auto fields() {
    return std::tuple{field<1, &PostCommentSyncCall::sessionId>("sessionId"),
                      field<2, &PostCommentSyncCall::activityId>("activityId"),
                      field<3, &PostCommentSyncCall::activityPostContent>("activityPostContent")};
  }
};

struct LikeActivitySyncCall {
  static constexpr const char* NAME = "likeActivity";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = THActivityPost;
  Arg<std::string> sessionId;
  Arg<std::string> activityId;
  // An optional bool has three states. Converting it to a condition asks only whether it was set,
  // so a set false tests as true; the wanted state has to be read from the contained value.
  Arg<bool> isLiked;

  static constexpr auto fields() {
    return std::tuple{field<1, &LikeActivitySyncCall::sessionId>("sessionId"),
                      field<2, &LikeActivitySyncCall::activityId>("activityId"),
                      field<3, &LikeActivitySyncCall::isLiked>("isLiked")};
  }
};

struct GetActivityLikersSyncCall {
  static constexpr const char* NAME = "getActivityLikers";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = std::vector<THPostAuthor>;
  Arg<std::string> sessionId;
  Arg<std::string> activityId;
  Arg<int32_t> offset;
  Arg<int32_t> limit;

  static constexpr auto fields() {
    // The activity id takes field 2, which pushes the page numbers to 3 and 4, where getFriends
    // has them at 2 and 3. For offset 20 and limit 10, field 3 carries 20 and field 4 carries 10.
    return std::tuple{field<1, &GetActivityLikersSyncCall::sessionId>("sessionId"),
                      field<2, &GetActivityLikersSyncCall::activityId>("activityId"),
                      field<3, &GetActivityLikersSyncCall::offset>("offset"),
                      field<4, &GetActivityLikersSyncCall::limit>("limit")};
  }
};

struct DeleteActivitySyncCall {
  static constexpr const char* NAME = "deleteActivity";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = bool;
  Arg<std::string> sessionId;
  Arg<std::string> activityId;

  static constexpr auto fields() {
    return std::tuple{field<1, &DeleteActivitySyncCall::sessionId>("sessionId"),
                      field<2, &DeleteActivitySyncCall::activityId>("activityId")};
  }
};

struct ReportActivitySyncCall {
  static constexpr const char* NAME = "reportActivity";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = bool;
  Arg<std::string> sessionId;
  Arg<std::string> activityId;
  // Required like the rest, so a report without a reason is refused before sending.
  Arg<THReportingReason> reportingReason;

  static constexpr auto fields() {
    return std::tuple{field<1, &ReportActivitySyncCall::sessionId>("sessionId"),
                      field<2, &ReportActivitySyncCall::activityId>("activityId"),
                      field<3, &ReportActivitySyncCall::reportingReason>("reportingReason")};
  }
};

// The ids, wire names and argument order here also bind TrackEncodedAnalyticsEventsSyncCall, which
// repeats them by hand. A change to one list has to be made in the other.
struct TrackAnalyticsEventsSyncCall {
  static constexpr const char* NAME = "trackAnalyticsEvents";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = bool;
  Arg<std::string> sessionId;
  Arg<THSuperProperties> commonProperties;
  // The properties in field 2 are sent once for the whole list, not once per event.
  Arg<std::vector<THAnalyticsBaseEvent>> events;

  static constexpr auto fields() {
    return std::tuple{field<1, &TrackAnalyticsEventsSyncCall::sessionId>("sessionId"),
                      field<2, &TrackAnalyticsEventsSyncCall::commonProperties>("commonProperties"),
                      field<3, &TrackAnalyticsEventsSyncCall::events>("events")};
  }
};

// trackAnalyticsEvents with the list of events encoded in advance: the same message.
struct TrackEncodedAnalyticsEventsSyncCall {
  // Taken from the plain call, as are the error flag and the result type, so these three cannot
  // drift apart and the server sees one and the same function.
  static constexpr const char* NAME = TrackAnalyticsEventsSyncCall::NAME;
  static constexpr bool REPORTS_ERRORS = TrackAnalyticsEventsSyncCall::REPORTS_ERRORS;
  using Result = TrackAnalyticsEventsSyncCall::Result;
  Arg<std::string> sessionId;
  Arg<THSuperProperties> commonProperties;
  // Has to hold the complete list, since it stands where the codec would otherwise write the
  // vector. Its type keeps the element type visible, so an encoded list of other records does not
  // fit here.
  Arg<Encoded<std::vector<THAnalyticsBaseEvent>>> events;

  static constexpr auto fields() {
    // The entry for events must keep id 3, the id the plain call uses, or the server would not
    // find the list. Only the member's C++ type differs between the two tables.
    return std::tuple{field<1, &TrackEncodedAnalyticsEventsSyncCall::sessionId>("sessionId"),
                      field<2, &TrackEncodedAnalyticsEventsSyncCall::commonProperties>("commonProperties"),
                      field<3, &TrackEncodedAnalyticsEventsSyncCall::events>("events")};
  }
};

struct RegisterPushTargetSyncCall {
  static constexpr const char* NAME = "registerPushTarget";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = bool;
  Arg<std::string> sessionId;
  Arg<THPushTarget> pushTargetData;

  static constexpr auto fields() {
    return std::tuple{field<1, &RegisterPushTargetSyncCall::sessionId>("sessionId"),
                      field<2, &RegisterPushTargetSyncCall::pushTargetData>("pushTargetData")};
  }
};

// One call covers both directions through enabled. The bool in the reply is a separate value, and
// the current setting is read with isPushNotificationsEnabled.
struct SetPushNotificationsEnabledSyncCall {
  static constexpr const char* NAME = "setPushNotificationsEnabled";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = bool;
  Arg<std::string> sessionId;
  Arg<bool> enabled;

  static constexpr auto fields() {
    return std::tuple{field<1, &SetPushNotificationsEnabledSyncCall::sessionId>("sessionId"),
                      field<2, &SetPushNotificationsEnabledSyncCall::enabled>("enabled")};
  }
};

struct IsPushNotificationsEnabledSyncCall {
  static constexpr const char* NAME = "isPushNotificationsEnabled";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = bool;
  Arg<std::string> sessionId;

  static constexpr auto fields() {
    return std::tuple{field<1, &IsPushNotificationsEnabledSyncCall::sessionId>("sessionId")};
  }
};

struct SendPushNotificationSyncCall {
  static constexpr const char* NAME = "sendPushNotification";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = THNotificationsSummary;
  Arg<std::string> sessionId;
  Arg<THCustomNotification> notification;

  static constexpr auto fields() {
    return std::tuple{field<1, &SendPushNotificationSyncCall::sessionId>("sessionId"),
                      field<2, &SendPushNotificationSyncCall::notification>("notification")};
  }
};

// Takes the same query record as getNotificationsCount but answers with a list. Were the two
// result types exchanged, field 0 would arrive with an unexpected wire type, be skipped, and leave
// success empty.
struct GetNotificationsListSyncCall {
  static constexpr const char* NAME = "getNotificationsList";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = std::vector<THNotification>;
  Arg<std::string> sessionId;
  Arg<THNotificationsQuery> query;

  static constexpr auto fields() {
    return std::tuple{field<1, &GetNotificationsListSyncCall::sessionId>("sessionId"),
                      field<2, &GetNotificationsListSyncCall::query>("query")};
  }
};

struct SetNotificationsStatusSyncCall {
  static constexpr const char* NAME = "setNotificationsStatus";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = bool;
  Arg<std::string> sessionId;
  // Called query here and on the wire although it holds the parameters of a change. The name
  // follows the parameter of setNotificationsStatus in OlvexSync.
  Arg<THNotificationsSetStatusParams> query;

  static constexpr auto fields() {
    return std::tuple{field<1, &SetNotificationsStatusSyncCall::sessionId>("sessionId"),
                      field<2, &SetNotificationsStatusSyncCall::query>("query")};
  }
};

struct GetNotificationsCountSyncCall {
  static constexpr const char* NAME = "getNotificationsCount";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = int32_t;
  Arg<std::string> sessionId;
  Arg<THNotificationsQuery> query;

  static constexpr auto fields() {
    return std::tuple{field<1, &GetNotificationsCountSyncCall::sessionId>("sessionId"),
                      field<2, &GetNotificationsCountSyncCall::query>("query")};
  }
};

struct ParseIAPSyncCall {
  static constexpr const char* NAME = "parseIAP";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = std::vector<THReceiptOld>;
  Arg<std::string> sessionId;
  // A byte string may contain zero bytes, so it must be built with an explicit length and not from
  // a C string. Thrift gives binary and text the same wire type, which lets std::string serve for
  // both.
  Arg<ByteString> receipt;

  static constexpr auto fields() {
    return std::tuple{field<1, &ParseIAPSyncCall::sessionId>("sessionId"),
                      field<2, &ParseIAPSyncCall::receipt>("receipt")};
  }
};

// ByteString is an alias of std::string, so all four arguments have one C++ type and a receipt
// exchanged with a signature still compiles. The result is a single THReceipt, where parseIAP
// returns a list of THReceiptOld.
struct ValidateIAPSyncCall {
  static constexpr const char* NAME = "validateIAP";
  static constexpr bool REPORTS_ERRORS = true;
  using Result = THReceipt;
  Arg<std::string> sessionId;
  Arg<ByteString> receipt;
  Arg<ByteString> signature;
  // Also required: a caller without a checkpoint value cannot leave it unset, because absence is
  // refused, while an empty string passes as present.
  Arg<std::string> checkpoint;

  static constexpr auto fields() {
    return std::tuple{field<1, &ValidateIAPSyncCall::sessionId>("sessionId"),
                      field<2, &ValidateIAPSyncCall::receipt>("receipt"),
                      field<3, &ValidateIAPSyncCall::signature>("signature"),
                      field<4, &ValidateIAPSyncCall::checkpoint>("checkpoint")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty
