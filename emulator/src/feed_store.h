// The emulator's activity feeds, per app: posts and comments with their likes and reports, sticky
// posts, and the tags found in posts.
//
// Feeds are named by their server id: "g-global", or "s-" and a name of 1 to 64 letters, digits, dots,
// dashes and underscores; every such id names a feed, empty until posted to. Posts and comments
// ("activities") share one id sequence; every list comes newest first. A post's text holds its tags ("#" and a word:
// ASCII letters, digits, "_" and any non-ASCII character, kept in lower case) and its mentions ("@" and
// the id of a user of the app, located in UTF-16 code units, end excluded); "#" and "@" count only at the
// start of the text or after a character that cannot be part of a word. Authors are read from the users
// when a post is returned, so a post shows its author's current name.
//
// Every API function first checks the session (InvalidSession) and sees only the activities of the
// session's app. Errors: MissingFields for a missing limit or feed, EMInvalidData for a malformed feed
// id, EMInvalidProperties for a negative offset or limit, EMInvalidEnumGiven for an unknown reporting
// reason, and the feed codes documented per function.
//
// Thread-safe; it takes the state's lock only to check a session or read a user, never while holding
// its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "emulator/src/emulator_state.h"
#include "olvex_types.h"

namespace tellovant::emulator {

class FeedStore {
 public:
  // One report of an activity.
  struct Report {
    std::string userId;
    int32_t reason = 0;
  };

  // `state` must outlive the store.
  explicit FeedStore(EmulatorState& state) : state_(state) {}
  FeedStore(const FeedStore&) = delete;
  FeedStore& operator=(const FeedStore&) = delete;

  // A page of the feed's posts or of a post's comments. The query needs a limit (0 gives an empty
  // page); beforeId gives the activities older than that one, afterId the `limit` ones just newer,
  // never both (AFOlderXorNewer); an id that is not in the list fails with AFInvalidOlder or
  // AFInvalidNewer. userId keeps the activities of that user (AFInvalidUser when the app has no such
  // user), friendsFeed those of the caller's friends, tags those carrying every tag given ("#" and case
  // ignored). getComments fails with AFActivityNotFound for an unknown post.
  std::vector<olvex::THActivityPost> getActivities(const std::string& sessionId, const std::string& feedId,
                                                   const olvex::THActivitiesQuery& query);
  std::vector<olvex::THActivityPost> getComments(const std::string& sessionId, const std::string& activityId,
                                                 const olvex::THActivitiesQuery& query);
  // The feed's posts whose sticky window holds the server time (start included, end excluded).
  std::vector<olvex::THActivityPost> getStickyActivities(const std::string& sessionId, const std::string& feedId);
  // Up to `limit` tags of the feed's posts that begin with the query's name ("#" and case ignored; every
  // tag for an empty or absent name), the most used first, then alphabetically.
  std::vector<std::string> findTags(const std::string& sessionId, const olvex::THTagsQuery& query);
  // AFActivityNotFound for an unknown id.
  olvex::THActivityPost getActivity(const std::string& sessionId, const std::string& activityId);

  // A new post by the session's user, or a new comment on a post. The content needs something to show
  // (text, an image, a video or a button with title and action: MissingFields otherwise) and a language
  // code such as "en" or "pt-br" (AFInvalidLanguage); media URLs must be http or https
  // (AFInvalidImageUrl). A banned user gets AFBanForbidden, a post to a read-only feed
  // AFNotEnoughPermissions, a comment on an unknown activity or on a comment AFRelatedActivityNotFound.
  olvex::THActivityPost postActivity(const std::string& sessionId, const std::string& feedId,
                                     const olvex::THActivityPostContent& content);
  olvex::THActivityPost postComment(const std::string& sessionId, const std::string& activityId,
                                    const olvex::THActivityPostContent& content);

  // The functions on one activity fail with AFActivityNotFound for an unknown id.
  //
  // Adds or removes the caller's like; returns the activity after the change.
  olvex::THActivityPost likeActivity(const std::string& sessionId, const std::string& activityId, bool isLiked);
  // The users who like the activity, in the order they liked it, from `offset`.
  std::vector<olvex::THPostAuthor> getActivityLikers(const std::string& sessionId, const std::string& activityId,
                                                     int32_t offset, int32_t limit);
  // Deletes the caller's own activity, with a post's comments; AFAuthorActivityNotFound when someone
  // else wrote it. Returns true.
  bool deleteActivity(const std::string& sessionId, const std::string& activityId);
  // Records the caller's report; returns false when the caller had reported the activity before.
  bool reportActivity(const std::string& sessionId, const std::string& activityId, int32_t reportingReason);

  // Control helpers for tests and the sample app; they check no session and throw
  // std::invalid_argument for an unknown app, activity or malformed feed id.
  //
  // Makes the post sticky from `start` until `end`.
  void setSticky(const std::string& activityId, std::chrono::system_clock::time_point start,
                 std::chrono::system_clock::time_point end);
  // Posts an announcement of the app itself (its author is the app: is-app and verified) to the feed,
  // sticky from `start` until `end`, without the checks of postActivity; returns its id.
  std::string postAnnouncement(const std::string& appId, const std::string& feedId,
                               const olvex::THActivityPostContent& content, std::chrono::system_clock::time_point start,
                               std::chrono::system_clock::time_point end);
  // Whether the app's users may post to the feed (they may unless it is made read-only).
  void setReadOnly(const std::string& appId, const std::string& feedId, bool readOnly);
  // Whether the user may post and comment.
  void setBanned(const std::string& userId, bool banned);
  // The reports of an activity, in the order they were made.
  std::vector<Report> reportsOf(const std::string& activityId) const;
  // The activity as nobody in particular sees it (not liked by the viewer), while it exists.
  std::optional<olvex::THActivityPost> findActivity(const std::string& activityId) const;

 private:
  struct Activity {
    std::string appId;
    std::string feedId;             // a comment's is its post's
    std::optional<int64_t> parent;  // set for comments
    std::string authorId;           // empty for the app's announcements
    olvex::THContent content;
    std::string language;
    std::vector<olvex::THMention> mentions;
    std::set<std::string> tags;
    int32_t createdAt = 0;
    std::optional<std::pair<int32_t, int32_t>> sticky;  // start, end
    std::vector<std::string> likers;                    // in the order they liked
    std::vector<Report> reports;
    int32_t commentsCount = 0;
  };
  // What a reply is made of once the store's lock is released: the record without its author, and who
  // the author is.
  struct Snapshot {
    olvex::THActivityPost record;
    std::string appId;
    std::string authorId;
  };

  using Activities = std::map<int64_t, Activity>;

  // The activity `activityId` of the app, or end(). Require mutex_ held, as every ...Locked function.
  Activities::iterator findLocked(const std::string& appId, const std::string& activityId);
  // The activity `activityId` of any app, or end().
  Activities::const_iterator findAnyLocked(const std::string& activityId) const;
  // The activity's record as `viewerId` sees it.
  Snapshot snapshotLocked(int64_t id, const Activity& activity, const std::string& viewerId) const;
  // The ids of the query's page, newest first, among the `listed` ids (ascending) that `matches`.
  std::vector<int64_t> pageLocked(const std::vector<int64_t>& listed, const olvex::THActivitiesQuery& query,
                                  const std::function<bool(const Activity&)>& matches) const;
  // A page of the feed's posts, or of the post `parent`'s comments.
  std::vector<olvex::THActivityPost> listActivities(const SessionInfo& session,
                                                    const std::optional<std::string>& feedId,
                                                    std::optional<int64_t> parent,
                                                    const olvex::THActivitiesQuery& query);
  // Stores a post to the feed, or a comment on the activity `parentActivityId`, by the session's user.
  olvex::THActivityPost create(const SessionInfo& session, const std::optional<std::string>& feedId,
                               const std::optional<std::string>& parentActivityId,
                               const olvex::THActivityPostContent& content);
  // The records with their authors filled in.
  std::vector<olvex::THActivityPost> withAuthors(std::vector<Snapshot> snapshots) const;
  // The user `userId` of the app as an author; the app itself for an empty id.
  olvex::THPostAuthor authorOf(const std::string& appId, const std::string& userId) const;

  EmulatorState& state_;
  mutable std::mutex mutex_;
  Activities activities_;                                   // by id, so in creation order
  std::set<std::pair<std::string, std::string>> readOnly_;  // app id, feed id
  std::set<std::string> banned_;                            // user ids
  int64_t nextId_ = 1;
};

}  // namespace tellovant::emulator
