/*
 * Holds the Korean interface texts in a single constant-initialised table, so no start-up code has
 * to run before they can be read. The number in a counted timestamp comes first and its unit
 * follows directly, and the search marker is followed at once by its particle, without a blank.
 */
#include "sdk/sharedl10n/tables/language_tables.h"

namespace tellovant::sdk::sharedl10n::tables {

// constinit makes the build fail if an initialiser ever needs run-time work. The view links for
// comments repeat one word, as do those for likes, because the wording does not change with the
// count; each member is still set, since one left out would not take its neighbour's text. With
// 3.0, TimestampHours gives "3시 ".
constinit const LanguageTexts ko{
    .OkButton = "확인",
    .CancelButton = "취소",
    .ConnectionLostTitle = "연결 끊김",
    .ConnectionLostMessage = "이런! 인터넷 연결이 끊어진 것 같습니다. 다시 연결해 주세요.",
    .PullDownToRefresh = "아래로 당겨서 새로고침",
    .PullUpToLoadMore = "위로 당겨서 더 보기",
    .ReleaseToRefresh = "놓아서 새로고침",
    .ReleaseToLoadMore = "놓아서 더 보기",
    .ErrorAlertMessageTitle = "이런!",
    .ErrorAlertMessage = "문제가 발생했습니다. 다시 시도해 주세요!",
    .InviteFriends = "친구 초대",
    .TimestampJustNow = "방금",
    .TimestampSeconds = "%1.0f초",
    .TimestampMinutes = "%1.0f분",
    .TimestampHours = "%1.0f시 ",  // the trailing blank belongs to the text
    .TimestampDays = "%1.0f일",
    .TimestampWeeks = "%1.0f주",
    .TimestampYesterday = "어제",
    .ActivityTitle = "활동",
    .ActivityPostPlaceholder = "무슨 일이 있나요?",
    .ActivityAllNoActivitiesPlaceholderTitle = "활동 없음",
    .ActivityNoSearchResultsPlaceholderTitle = "**[SEARCH_TERM]**에 대한 검색 결과가 없음",
    .ActivityAllNoActivitiesPlaceholderMessage = "아직 활동이 없습니다. 먼저 시작해 보는 건 어떨까요?",
    .ViewCommentsLink = "댓글",
    .ViewComments2Link = "댓글",
    .ViewCommentLink = "댓글",
    .CommentsTitle = "댓글",
    .CommentsPostPlaceholder = "댓글 남기기",
    .CommentsMoreCommentsButton = "이전 댓글 보기",
    .ViewLikesLink = "좋아요",
    .ViewLikes2Link = "좋아요",
    .ViewLikeLink = "좋아요",
    .ReportAsSpam = "스팸으로 신고",
    .ReportAsInappropriate = "부적절한 콘텐츠로 신고",
    .ReportNotificationTitle = "감사합니다!",
    .ReportNotificationText = "관리자가 최대한 빨리 콘텐츠를 검토할 예정입니다",
    .DeleteActivity = "활동 삭제",
    .DeleteComment = "댓글 삭제",
    .ActivityNotFound = "더 이상 볼 수 없는 활동입니다",
    .ErrorYoureBanned = "일부 기능의 이용이 일시적으로 제한되었습니다",
    .NotificationsChannelName = "소셜",
};

}  // namespace tellovant::sdk::sharedl10n::tables
