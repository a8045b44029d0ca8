#include "sdk/sharedl10n/tables/language_tables.h"

namespace tellovant::sdk::sharedl10n::tables {

// TimestampYesterday is left unset: it stays the empty text.
constinit const LanguageTexts zhHans{
    .OkButton = "确定",
    .CancelButton = "取消",
    .ConnectionLostTitle = "连接已断开",
    .ConnectionLostMessage = "哎呀！你的网络连接似乎已断开，请重新连接。",
    .PullDownToRefresh = "下拉刷新",
    .PullUpToLoadMore = "上拉加载更多",
    .ReleaseToRefresh = "松开刷新",
    .ReleaseToLoadMore = "松开加载更多",
    .ErrorAlertMessageTitle = "哎呀！",
    .ErrorAlertMessage = "出错了，请重试！",
    .InviteFriends = "邀请好友",
    .TimestampJustNow = "刚刚",
    .TimestampSeconds = "%1.0f秒",
    .TimestampMinutes = "%1.0f分",
    .TimestampHours = "%1.0f小时",
    .TimestampDays = "%1.0f天",
    .TimestampWeeks = "%1.0f周",
    .ActivityTitle = "动态",
    .ActivityPostPlaceholder = "有什么新鲜事？",
    .ActivityAllNoActivitiesPlaceholderTitle = "暂无动态",
    .ActivityNoSearchResultsPlaceholderTitle = "没有关于**[SEARCH_TERM]**的结果",
    .ActivityAllNoActivitiesPlaceholderMessage = "这里还没有任何动态。不如由你来开个头吧？",
    .ViewCommentsLink = "评论",
    .ViewComments2Link = "评论",
    .ViewCommentLink = "评论",
    .CommentsTitle = "评论",
    .CommentsPostPlaceholder = "发表评论",
    .CommentsMoreCommentsButton = "查看更早的评论",
    .ViewLikesLink = "赞",
    .ViewLikes2Link = "赞",
    .ViewLikeLink = "赞",
    .ReportAsSpam = "举报为垃圾内容",
    .ReportAsInappropriate = "举报为不当内容",
    .ReportNotificationTitle = "谢谢！",
    .ReportNotificationText = "我们的管理员会尽快审核该内容",
    .DeleteActivity = "删除动态",
    .DeleteComment = "删除评论",
    .ActivityNotFound = "该动态已不存在",
    .ErrorYoureBanned = "你使用部分功能的权限已被暂时限制",
    .NotificationsChannelName = "社交",
};

}  // namespace tellovant::sdk::sharedl10n::tables
