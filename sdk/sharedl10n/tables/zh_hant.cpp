/*
 * Holds the traditional Chinese interface texts, a table of its own beside the simplified one with
 * different wording as well as different script. Entries with "%1.0f" or [SEARCH_TERM] are
 * patterns to be filled in, the rest are complete texts.
 */
#include "sdk/sharedl10n/tables/language_tables.h"

namespace tellovant::sdk::sharedl10n::tables {

// Blanks differ between the timestamp patterns and show in the result: 5.0 gives "5 秒" for seconds
// but "5分" for minutes. Unlike zhHans, this table sets TimestampYesterday. The asterisks around
// [SEARCH_TERM] are part of the text, so they stay with the marker when the sentence is reworded.
constinit const LanguageTexts zhHant{
    .OkButton = "確定",
    .CancelButton = "取消",
    .ConnectionLostTitle = "連線中斷",
    .ConnectionLostMessage = "糟糕！你的網路連線似乎已中斷，請重新連線。",
    .PullDownToRefresh = "下拉即可重新整理",
    .PullUpToLoadMore = "上拉即可載入更多",
    .ReleaseToRefresh = "放開即可重新整理",
    .ReleaseToLoadMore = "放開即可載入更多",
    .ErrorAlertMessageTitle = "糟糕！",
    .ErrorAlertMessage = "發生錯誤，請再試一次！",
    .InviteFriends = "邀請朋友",
    .TimestampJustNow = "剛剛",
    .TimestampSeconds = "%1.0f 秒",
    .TimestampMinutes = "%1.0f分",
    .TimestampHours = "%1.0f小時",
    .TimestampDays = "%1.0f天 ",  // the trailing blank belongs to the text
    .TimestampWeeks = "%1.0f週",
    .TimestampYesterday = "昨天",
    .ActivityTitle = "動態",
    .ActivityPostPlaceholder = "在想些什麼？",
    .ActivityAllNoActivitiesPlaceholderTitle = "沒有動態",
    .ActivityNoSearchResultsPlaceholderTitle = "沒有關於**[SEARCH_TERM]**的結果",
    .ActivityAllNoActivitiesPlaceholderMessage = "這裡還沒有任何動態。何不由你開始呢？",
    .ViewCommentsLink = "留言",
    .ViewComments2Link = "留言",
    .ViewCommentLink = "留言",
    .CommentsTitle = "留言",
    .CommentsPostPlaceholder = "發表留言",
    .CommentsMoreCommentsButton = "查看較早的留言",
    .ViewLikesLink = "讚",
    .ViewLikes2Link = "讚",
    .ViewLikeLink = "讚",
    .ReportAsSpam = "檢舉為垃圾訊息",
    .ReportAsInappropriate = "檢舉為不當內容",
    .ReportNotificationTitle = "謝謝！",
    .ReportNotificationText = "我們的管理員會盡快審查此內容",
    .DeleteActivity = "刪除動態",
    .DeleteComment = "刪除留言",
    .ActivityNotFound = "此動態已不存在",
    .ErrorYoureBanned = "你使用部分功能的權限已暫時受到限制",
    .NotificationsChannelName = "社交",
};

}  // namespace tellovant::sdk::sharedl10n::tables
