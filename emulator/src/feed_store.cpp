/*
 * Keeps posts and their comments in one map ordered by id, and lists, stores, likes, reports and
 * deletes them; further helpers set up announcements, bans and read-only feeds. A client call
 * first resolves its session and then works on the map under mutex_. Records leave the lock as
 * snapshots without an author, and withAuthors() adds it afterwards, because users and apps live
 * in state_, which is not called while mutex_ is held. Ids are handed out in rising order, so id
 * order is the order of storing and paging needs no timestamps.
 */
#include "emulator/src/feed_store.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "emulator/src/api_error.h"
#include "emulator/src/paging.h"

namespace tellovant::emulator {

namespace {

using Code = olvex::THErrorCode;

constexpr std::string_view kGlobalFeed = "g-global";
constexpr std::string_view kCustomFeedPrefix = "s-";
constexpr std::size_t kMaxFeedNameLength = 64;

int32_t secondsOf(std::chrono::system_clock::time_point time) {
  // Drops the fraction of a second, so 12.9 s becomes 12. Creation times, sticky periods and the
  // current time all pass through here, which makes them comparable.
  return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count());
}

// std::isalnum() is undefined for negative values other than EOF and char may be signed, hence the
// cast.
bool isAsciiAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Accepts the global feed, or the custom prefix followed by 1 to 64 name characters: "s-news.eu"
// passes, "s-" and "s-a b" do not. Only the form is checked, so a well-formed feed without posts
// lists as empty instead of failing.
bool isFeedId(const std::string& feedId) {
  if (feedId == kGlobalFeed) return true;
  if (!feedId.starts_with(kCustomFeedPrefix)) return false;
  const std::string_view name = std::string_view(feedId).substr(kCustomFeedPrefix.size());
  return !name.empty() && name.size() <= kMaxFeedNameLength && std::all_of(name.begin(), name.end(), [](char c) {
    return isAsciiAlnum(c) || c == '_' || c == '.' || c == '-';
  });
}

// The form of the check for client calls; the control helpers call isFeedId() themselves and throw
// std::invalid_argument.
void requireFeedId(const std::string& feedId) {
  if (!isFeedId(feedId)) throw apiError(Code::EMInvalidData, "Invalid feed id: " + feedId);
}

// The number an activity id stands for, or none for a text that is no activity id.
std::optional<int64_t> parseId(const std::string& activityId) {
  int64_t id = 0;
  const char* end = activityId.data() + activityId.size();
  const auto [stop, error] = std::from_chars(activityId.data(), end, id);
  // The whole text must be used up, so "12x" is refused, and a number too large for int64_t sets
  // error. from_chars() accepts a minus sign, so "-5" and "-0" need the separate test.
  if (error != std::errc() || stop != end || activityId.empty() || activityId[0] == '-') return std::nullopt;
  return id;
}

// A byte that can be part of a tag: an ASCII letter, digit or "_", or any byte of a non-ASCII character.
bool isWordByte(char c) { return isAsciiAlnum(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80; }

// The UTF-16 code units a UTF-8 byte adds: one per character, two for a character beyond U+FFFF.
int32_t utf16UnitsOf(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Continuation bytes (10xxxxxx) add nothing, since their lead byte has counted for the
  // character. A lead byte from 0xF0 opens a four-byte sequence, which UTF-16 writes as a
  // surrogate pair: C3 A9 adds 1 + 0, F0 9F 98 80 adds 2 + 0 + 0 + 0.
  if ((byte & 0xC0) == 0x80) return 0;
  return byte >= 0xF0 ? 2 : 1;
}

// In the default "C" locale the bytes of non-ASCII characters stay as they are, so an accented
// capital and its small form remain different tags.
std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// A tag as stored and compared: without a leading "#", in lower case.
std::string normalizedTag(std::string_view tag) {
  // Tags from texts, tags in queries and search prefixes all pass through here, so "#News" and
  // "news" meet as "news". One "#" is removed, not a run of them.
  if (tag.starts_with('#')) tag.remove_prefix(1);
  return lowerAscii(tag);
}

// The offsets count UTF-16 units, include the "@" and exclude the end. The id is just a run of
// digits until create() finds such a user in the app.
struct MentionCandidate {
  std::string userId;
  int32_t start = 0;
  int32_t end = 0;
};

// The tags and the mention candidates ("@" and digits) of a post's text.
void scanText(const std::string& text, std::set<std::string>& tags, std::vector<MentionCandidate>& mentions) {
  // i counts bytes and units counts UTF-16 units, side by side, because the text is UTF-8 while
  // mention offsets are in UTF-16. In a text of one four-byte emoji, a space and "@12", the "@" is
  // at byte 5, but the mention runs from 3 to 6.
  int32_t units = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char marker = text[i];
    // A marker inside a word opens nothing: "a@12" holds no mention, and "#a#b" yields just the
    // tag "a".
    const bool startsWord = i == 0 || !isWordByte(text[i - 1]);
    if (startsWord && (marker == '#' || marker == '@')) {
      std::size_t j = i + 1;
      if (marker == '#') {
        while (j < text.size() && isWordByte(text[j])) ++j;
      } else {
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      }
      // The marker itself is one unit. After a lone marker j is i + 1, so the scan still moves on
      // by one byte.
      int32_t wordUnits = 1;
      for (std::size_t k = i + 1; k < j; ++k) wordUnits += utf16UnitsOf(text[k]);
      if (j > i + 1 && marker == '#') tags.insert(normalizedTag(std::string_view(text).substr(i + 1, j - i - 1)));
      // Digits that run into a word are not taken as a user id: "@12abc" is dropped, "@12," is
      // kept as 12. Tags need no such test, since their loop already runs to the end of the word.
      if (j > i + 1 && marker == '@' && (j == text.size() || !isWordByte(text[j]))) {
        mentions.push_back({text.substr(i + 1, j - i - 1), units, units + wordUnits});
      }
      units += wordUnits;
      i = j;
      continue;
    }
    units += utf16UnitsOf(marker);
    ++i;
  }
}

bool isBlank(const std::string& text) {
  // Bytes up to 0x20 are the space and the ASCII control characters. An empty text is blank too,
  // because all_of() is true for an empty range.
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

bool isHttpUrl(const std::string& url) {
  const std::string lower = lowerAscii(url);
  // 7 and 8 are the lengths of the two prefixes, so a bare scheme is refused. What follows the
  // scheme is not examined.
  return (lower.starts_with("http://") && lower.size() > 7) || (lower.starts_with("https://") && lower.size() > 8);
}

bool isAsciiAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// A language code: two or three letters, then "-" separated parts of 1 to 8 letters or digits.
bool isLanguageCode(const std::string& code) {
  const std::string_view text(code);
  std::size_t dash = text.find('-');
  // Without a dash the length is npos, which substr() takes as the rest of the text, so the whole
  // code is the primary part.
  const std::string_view primary = text.substr(0, dash);
  if (primary.size() < 2 || primary.size() > 3 || !std::all_of(primary.begin(), primary.end(), isAsciiAlpha)) {
    return false;
  }
  while (dash != std::string_view::npos) {
    const std::size_t begin = dash + 1;
    dash = text.find('-', begin);
    // "en-US" gives the part "US". "en-" gives an empty part and is refused, since a dash calls
    // for another part.
    const std::string_view part = text.substr(begin, dash == std::string_view::npos ? dash : dash - begin);
    if (part.empty() || part.size() > 8 || !std::all_of(part.begin(), part.end(), isAsciiAlnum)) return false;
  }
  return true;
}

// What a post or comment shows, checked as postActivity documents.
olvex::THContent storedContent(const olvex::THActivityPostContent& content) {
  olvex::THContent stored;
  // Blank text does not count as something to show, yet it is stored as given when an image, a
  // video or a button carries the post.
  const bool hasText = content.__isset.text && !isBlank(content.text);
  if (content.__isset.text) stored.__set_text(content.text);
  if (content.__isset.imageUrl) {
    if (!isHttpUrl(content.imageUrl)) throw apiError(Code::AFInvalidImageUrl, "Invalid image URL: " + content.imageUrl);
    stored.__set_imageUrl(content.imageUrl);
  }
  if (content.__isset.videoUrl) {
    if (!isHttpUrl(content.videoUrl)) throw apiError(Code::AFInvalidImageUrl, "Invalid video URL: " + content.videoUrl);
    stored.__set_videoUrl(content.videoUrl);
  }
  // A button needs both its title and its action. With one of them missing it is left out and does
  // not count as something to show.
  if (content.__isset.buttonTitle && content.__isset.buttonAction) {
    olvex::THButton button;
    button.__set_buttonTitle(content.buttonTitle);
    button.__set_buttonAction(content.buttonAction);
    stored.__set_button(button);
  }
  if (!hasText && !stored.__isset.imageUrl && !stored.__isset.videoUrl && !stored.__isset.button) {
    throw apiError(Code::MissingFields, "The activity has nothing to show");
  }
  // Checked last, so a request that also has a bad URL or nothing to show gets that error first.
  // The language does not go into the returned content; create() keeps it in the activity.
  if (!content.__isset.language || !isLanguageCode(content.language)) {
    throw apiError(Code::AFInvalidLanguage, "Invalid language: " + content.language);
  }
  return stored;
}

olvex::THErrors notFound(const std::string& activityId) {
  return apiError(Code::AFActivityNotFound, "Activity not found: " + activityId);
}

}  // namespace

// ---------------------------------------------------------------- lookups and replies

FeedStore::Activities::iterator FeedStore::findLocked(const std::string& appId, const std::string& activityId) {
  // The caller must hold mutex_ for as long as it uses the iterator. A malformed id, an unknown id
  // and an id from another app all give end(), so clients get the same answer for each.
  const auto id = parseId(activityId);
  if (!id) return activities_.end();
  const auto found = activities_.find(*id);
  return found != activities_.end() && found->second.appId == appId ? found : activities_.end();
}

// Searches across all apps, for the control helpers, which have no session to take an app from.
// mutex_ must be held here as well.
FeedStore::Activities::const_iterator FeedStore::findAnyLocked(const std::string& activityId) const {
  const auto id = parseId(activityId);
  return id ? activities_.find(*id) : activities_.end();
}

FeedStore::Snapshot FeedStore::snapshotLocked(int64_t id, const Activity& activity, const std::string& viewerId) const {
  // Everything is copied, so the snapshot stays valid once mutex_ is released. The app and author
  // ids travel beside the record because withAuthors() needs them to look up the author.
  Snapshot snapshot{{}, activity.appId, activity.authorId};
  olvex::THActivityPost& record = snapshot.record;
  record.__set_id(std::to_string(id));
  record.__set_content(activity.content);
  record.__set_createdAt(activity.createdAt);
  if (activity.sticky) {
    record.__set_stickyStart(activity.sticky->first);
    record.__set_stickyEnd(activity.sticky->second);
  }
  record.__set_commentsCount(activity.commentsCount);
  // Both like fields are worked out from the list of likers on each read. commentsCount, in
  // contrast, is a stored counter that create() and deleteActivity() have to keep in step.
  record.__set_likesCount(static_cast<int32_t>(activity.likers.size()));
  record.__set_likedByMe(std::find(activity.likers.begin(), activity.likers.end(), viewerId) != activity.likers.end());
  record.__set_feedId(activity.feedId);
  record.__set_mentions(activity.mentions);
  return snapshot;
}

olvex::THPostAuthor FeedStore::authorOf(const std::string& appId, const std::string& userId) const {
  olvex::THPostAuthor author;
  author.__set_identities({});
  author.__set_publicProperties({});
  // postAnnouncement() leaves the author id empty, which leads into this branch.
  if (userId.empty()) {  // the app itself
    author.__set_id(appId);
    if (const auto app = state_.findApp(appId)) author.__set_displayName(app->name);
    author.__set_isApp(true);
    author.__set_verified(true);
    return author;
  }
  author.__set_id(userId);
  author.__set_isApp(false);
  author.__set_verified(false);
  // A user who is not found in the app still yields an author, with the id and the empty
  // identities and properties set above.
  if (const auto user = state_.findAppUser(appId, userId)) {
    if (user->__isset.displayName) author.__set_displayName(user->displayName);
    if (user->__isset.avatarUrl) author.__set_avatarUrl(user->avatarUrl);
    author.__set_identities(user->identities);
    author.__set_publicProperties(user->publicProperties);
  }
  return author;
}

std::vector<olvex::THActivityPost> FeedStore::withAuthors(std::vector<Snapshot> snapshots) const {
  // Each distinct author is looked up once: ten posts by one user call authorOf() a single time
  // and show the same data. The order of the snapshots is kept.
  std::map<std::pair<std::string, std::string>, olvex::THPostAuthor> authors;
  std::vector<olvex::THActivityPost> records;
  records.reserve(snapshots.size());
  for (Snapshot& snapshot : snapshots) {
    const auto key = std::make_pair(snapshot.appId, snapshot.authorId);
    auto found = authors.find(key);
    if (found == authors.end()) found = authors.emplace(key, authorOf(snapshot.appId, snapshot.authorId)).first;
    snapshot.record.__set_author(found->second);
    records.push_back(std::move(snapshot.record));
  }
  return records;
}

// ---------------------------------------------------------------- reading

std::vector<int64_t> FeedStore::pageLocked(const std::vector<int64_t>& listed, const olvex::THActivitiesQuery& query,
                                           const std::function<bool(const Activity&)>& matches) const {
  // The binary searches need listed in ascending order. An anchor must be in the list but need not
  // pass matches, so a client can page on from an activity that the filter leaves out.
  const auto anchorOf = [&](const std::string& activityId, Code::type code, const char* what) {
    const auto id = parseId(activityId);
    if (!id || !std::binary_search(listed.begin(), listed.end(), *id)) {
      throw apiError(code, std::string("No activity ") + what + " " + activityId + " in this list");
    }
    return *id;
  };
  const auto limit = static_cast<std::size_t>(query.limit);
  std::vector<int64_t> page;
  if (query.__isset.afterId) {
    const int64_t anchor = anchorOf(query.afterId, Code::AFInvalidNewer, "to page newer than");
    // Collects the activities nearest to the anchor and then turns them round, so that the newest
    // leads here too. With ids 1 to 10, afterId 4 and limit 3, the loop finds 5, 6, 7 and the page
    // is 7, 6, 5.
    for (auto it = std::upper_bound(listed.begin(), listed.end(), anchor); it != listed.end() && page.size() < limit;
         ++it) {
      if (matches(activities_.at(*it))) page.push_back(*it);
    }
    std::reverse(page.begin(), page.end());
    return page;
  }
  auto end = listed.end();
  if (query.__isset.beforeId) {
    end = std::lower_bound(listed.begin(), listed.end(),
                           anchorOf(query.beforeId, Code::AFInvalidOlder, "to page older than"));
  }
  // Without beforeId this starts at the newest. With it, end points at the anchor and the reverse
  // iterator begins one before, leaving the anchor out: ids 1 to 10, beforeId 4 and limit 2 give
  // 3, 2. Activities that fail matches do not use up the limit.
  for (auto it = std::make_reverse_iterator(end); it != listed.rend() && page.size() < limit; ++it) {
    if (matches(activities_.at(*it))) page.push_back(*it);
  }
  return page;
}

std::vector<olvex::THActivityPost> FeedStore::listActivities(const SessionInfo& session,
                                                             const std::optional<std::string>& feedId,
                                                             std::optional<int64_t> parent,
                                                             const olvex::THActivitiesQuery& query) {
  // Lists are paged by activity id, so the offset passed to checkPage() is a fixed 0. The check
  // comes before pageLocked() casts the limit to an unsigned size.
  if (!query.__isset.limit) throw missingField("limit");
  checkPage(0, query.limit);
  if (query.__isset.beforeId && query.__isset.afterId) {
    throw apiError(Code::AFOlderXorNewer, "Page either older or newer than an activity, not both");
  }
  if (query.__isset.userId && !state_.findAppUser(session.appId, query.userId)) {
    throw apiError(Code::AFInvalidUser, "Unknown user: " + query.userId);
  }
  std::set<std::string> friends;
  const bool friendsOnly = query.__isset.friendsFeed && query.friendsFeed;
  // Fetched before the lock, because matches runs under mutex_. For a user without friends the
  // filter lets nothing through.
  if (friendsOnly) friends = state_.friendsOf(session.userId);
  std::set<std::string> tags;
  if (query.__isset.tags) {
    for (const std::string& tag : query.tags) tags.insert(normalizedTag(tag));
  }
  const auto matches = [&](const Activity& activity) {
    if (query.__isset.userId && activity.authorId != query.userId) return false;
    if (friendsOnly && !friends.count(activity.authorId)) return false;
    // std::includes() needs sorted ranges, which the two sets provide. An activity must carry all
    // the tags asked for: a query for a and b accepts a, b, c but not a alone. An empty query
    // accepts everything.
    return std::includes(activity.tags.begin(), activity.tags.end(), tags.begin(), tags.end());
  };

  std::vector<Snapshot> snapshots;
  {
    std::lock_guard lock(mutex_);
    std::vector<int64_t> listed;
    for (const auto& [id, activity] : activities_) {
      // An absent parent selects posts, a given one selects its comments. The map is walked in id
      // order, so listed comes out ascending, as pageLocked() requires.
      if (activity.appId != session.appId || activity.parent != parent) continue;
      if (feedId && activity.feedId != *feedId) continue;
      listed.push_back(id);
    }
    for (const int64_t id : pageLocked(listed, query, matches)) {
      snapshots.push_back(snapshotLocked(id, activities_.at(id), session.userId));
    }
  }
  return withAuthors(std::move(snapshots));
}

std::vector<olvex::THActivityPost> FeedStore::getActivities(const std::string& sessionId, const std::string& feedId,
                                                            const olvex::THActivitiesQuery& query) {
  const SessionInfo session = state_.requireSession(sessionId);
  requireFeedId(feedId);
  return listActivities(session, feedId, std::nullopt, query);
}

std::vector<olvex::THActivityPost> FeedStore::getComments(const std::string& sessionId, const std::string& activityId,
                                                          const olvex::THActivitiesQuery& query) {
  const SessionInfo session = state_.requireSession(sessionId);
  int64_t parent = 0;
  {
    std::lock_guard lock(mutex_);
    const auto found = findLocked(session.appId, activityId);
    if (found == activities_.end()) throw notFound(activityId);
    parent = found->first;
  }
  // The parent already determines the comments, so no feed is given. If the post was deleted since
  // the lock above was released, its comments went with it and the list is empty.
  return listActivities(session, std::nullopt, parent, query);
}

std::vector<olvex::THActivityPost> FeedStore::getStickyActivities(const std::string& sessionId,
                                                                  const std::string& feedId) {
  const SessionInfo session = state_.requireSession(sessionId);
  requireFeedId(feedId);
  const int32_t now = secondsOf(state_.currentTime());
  std::vector<Snapshot> snapshots;
  {
    std::lock_guard lock(mutex_);
    // Walks backwards so that the newest post comes first. This list is not paged.
    for (auto it = activities_.rbegin(); it != activities_.rend(); ++it) {
      const Activity& activity = it->second;
      if (activity.appId != session.appId || activity.parent || activity.feedId != feedId || !activity.sticky) continue;
      // The end is exclusive: a period from 100 to 200 shows the post at 100 and at 199, but not
      // at 200.
      if (activity.sticky->first <= now && now < activity.sticky->second) {
        snapshots.push_back(snapshotLocked(it->first, activity, session.userId));
      }
    }
  }
  return withAuthors(std::move(snapshots));
}

std::vector<std::string> FeedStore::findTags(const std::string& sessionId, const olvex::THTagsQuery& query) {
  const SessionInfo session = state_.requireSession(sessionId);
  if (!query.__isset.feedId) throw missingField("feedId");
  requireFeedId(query.feedId);
  if (!query.__isset.limit) throw missingField("limit");
  checkPage(0, query.limit);
  // An absent name becomes an empty prefix, which every tag starts with, so all tags of the feed
  // are ranked.
  const std::string prefix = normalizedTag(query.__isset.name ? query.name : std::string());
  std::map<std::string, int> uses;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, activity] : activities_) {
      if (activity.appId != session.appId || activity.parent || activity.feedId != query.feedId) continue;
      for (const std::string& tag : activity.tags) {
        // The tags of an activity form a set, so a post that repeats a tag counts once for it.
        if (tag.starts_with(prefix)) ++uses[tag];
      }
    }
  }
  std::vector<std::pair<std::string, int>> ranked(uses.begin(), uses.end());
  // The map yields the tags in byte order, and the stable sort keeps that order among equal
  // counts: a 2, b 5, c 2 becomes b, a, c.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<std::string> tags;
  for (auto& [tag, count] : pageOf(std::move(ranked), 0, query.limit)) tags.push_back(std::move(tag));
  return tags;
}

olvex::THActivityPost FeedStore::getActivity(const std::string& sessionId, const std::string& activityId) {
  const SessionInfo session = state_.requireSession(sessionId);
  std::vector<Snapshot> snapshot;
  {
    std::lock_guard lock(mutex_);
    const auto found = findLocked(session.appId, activityId);
    if (found == activities_.end()) throw notFound(activityId);
    snapshot.push_back(snapshotLocked(found->first, found->second, session.userId));
  }
  // One snapshot goes in, so one record comes out and front() is valid.
  return withAuthors(std::move(snapshot)).front();
}

// ---------------------------------------------------------------- writing

olvex::THActivityPost FeedStore::create(const SessionInfo& session, const std::optional<std::string>& feedId,
                                        const std::optional<std::string>& parentActivityId,
                                        const olvex::THActivityPostContent& content) {
  // The caller gives either feedId or parentActivityId; without a parent, feedId is dereferenced
  // untested. Work that needs state_ or just the content is done before the lock, so rejected
  // content changes nothing in the store.
  Activity activity;
  activity.appId = session.appId;
  activity.authorId = session.userId;
  activity.content = storedContent(content);
  activity.language = content.language;
  activity.createdAt = secondsOf(state_.currentTime());
  std::vector<MentionCandidate> candidates;
  if (content.__isset.text) scanText(content.text, activity.tags, candidates);
  for (const MentionCandidate& candidate : candidates) {
    // Digits that name no user of this app stay plain text and produce no mention.
    if (!state_.findAppUser(session.appId, candidate.userId)) continue;
    olvex::THMention mention;
    mention.__set_userId(candidate.userId);
    mention.__set_startIdx(candidate.start);
    mention.__set_endIdx(candidate.end);
    mention.__set_type("user");
    activity.mentions.push_back(std::move(mention));
  }

  std::vector<Snapshot> snapshot;
  {
    std::lock_guard lock(mutex_);
    // Tested before the parent and the feed, so a banned user gets this error for posts and
    // comments alike.
    if (banned_.count(session.userId)) throw apiError(Code::AFBanForbidden, "The user is banned from posting");
    if (parentActivityId) {
      const auto parent = findLocked(session.appId, *parentActivityId);
      // Comments are one level deep: a comment cannot itself be commented on. deleteActivity()
      // relies on this.
      if (parent == activities_.end() || parent->second.parent) {
        throw apiError(Code::AFRelatedActivityNotFound, "No post to comment on: " + *parentActivityId);
      }
      activity.parent = parent->first;
      // A comment takes over the feed of its post. readOnly_ is consulted for posts alone, so
      // comments are still accepted in a read-only feed.
      activity.feedId = parent->second.feedId;
      ++parent->second.commentsCount;
    } else {
      activity.feedId = *feedId;
      if (readOnly_.count({session.appId, activity.feedId})) {
        throw apiError(Code::AFNotEnoughPermissions, "The user may not post to feed " + activity.feedId);
      }
    }
    // The id is taken and stored under one lock, and the counter never goes back, so the id of a
    // deleted activity is not given out again.
    const int64_t id = nextId_++;
    const Activity& stored = activities_.emplace(id, std::move(activity)).first->second;
    snapshot.push_back(snapshotLocked(id, stored, session.userId));
  }
  return withAuthors(std::move(snapshot)).front();
}

olvex::THActivityPost FeedStore::postActivity(const std::string& sessionId, const std::string& feedId,
                                              const olvex::THActivityPostContent& content) {
  const SessionInfo session = state_.requireSession(sessionId);
  requireFeedId(feedId);
  return create(session, feedId, std::nullopt, content);
}

olvex::THActivityPost FeedStore::postComment(const std::string& sessionId, const std::string& activityId,
                                             const olvex::THActivityPostContent& content) {
  const SessionInfo session = state_.requireSession(sessionId);
  // The post is looked up inside create(), under the same lock that stores the comment, so it
  // cannot disappear between the two.
  return create(session, std::nullopt, activityId, content);
}

olvex::THActivityPost FeedStore::likeActivity(const std::string& sessionId, const std::string& activityId,
                                              bool isLiked) {
  const SessionInfo session = state_.requireSession(sessionId);
  std::vector<Snapshot> snapshot;
  {
    std::lock_guard lock(mutex_);
    const auto found = findLocked(session.appId, activityId);
    if (found == activities_.end()) throw notFound(activityId);
    auto& likers = found->second.likers;
    const auto mine = std::find(likers.begin(), likers.end(), session.userId);
    // Repeating a like or an unlike changes nothing, and a user is listed at most once.
    // push_back() may invalidate mine, but the next line tests isLiked first and so does not touch
    // it.
    if (isLiked && mine == likers.end()) likers.push_back(session.userId);
    if (!isLiked && mine != likers.end()) likers.erase(mine);
    snapshot.push_back(snapshotLocked(found->first, found->second, session.userId));
  }
  return withAuthors(std::move(snapshot)).front();
}

std::vector<olvex::THPostAuthor> FeedStore::getActivityLikers(const std::string& sessionId,
                                                              const std::string& activityId, int32_t offset,
                                                              int32_t limit) {
  const SessionInfo session = state_.requireSession(sessionId);
  checkPage(offset, limit);
  std::vector<std::string> likers;
  {
    std::lock_guard lock(mutex_);
    const auto found = findLocked(session.appId, activityId);
    if (found == activities_.end()) throw notFound(activityId);
    // Just the ids of the page are copied under the lock, in the order the likes were given; the
    // authors are looked up after it is released.
    likers = pageOf(found->second.likers, offset, limit);
  }
  std::vector<olvex::THPostAuthor> authors;
  authors.reserve(likers.size());
  for (const std::string& userId : likers) authors.push_back(authorOf(session.appId, userId));
  return authors;
}

bool FeedStore::deleteActivity(const std::string& sessionId, const std::string& activityId) {
  const SessionInfo session = state_.requireSession(sessionId);
  std::lock_guard lock(mutex_);
  const auto found = findLocked(session.appId, activityId);
  if (found == activities_.end()) throw notFound(activityId);
  // An activity that exists but belongs to another author gets a different error from an unknown
  // one.
  if (found->second.authorId != session.userId) {
    throw apiError(Code::AFAuthorActivityNotFound, "The user has no activity " + activityId);
  }
  const int64_t id = found->first;
  if (const auto parent = found->second.parent) {
    // at() finds the post, because a post is never removed without its comments.
    --activities_.at(*parent).commentsCount;
  } else {
    // One pass is enough, since comments have no comments of their own. The post has no parent, so
    // it survives this pass and is erased below.
    std::erase_if(activities_, [id](const auto& entry) { return entry.second.parent == id; });
  }
  activities_.erase(id);
  return true;
}

bool FeedStore::reportActivity(const std::string& sessionId, const std::string& activityId, int32_t reportingReason) {
  const SessionInfo session = state_.requireSession(sessionId);
  // The reason arrives as a plain number, and the generated name table tells whether the enum has
  // it. This precedes the lookup, so a bad reason is reported even for an unknown activity.
  if (!olvex::_THReportingReason_VALUES_TO_NAMES.count(reportingReason)) {
    throw apiError(Code::EMInvalidEnumGiven, "Unknown reporting reason: " + std::to_string(reportingReason));
  }
  std::lock_guard lock(mutex_);
  const auto found = findLocked(session.appId, activityId);
  if (found == activities_.end()) throw notFound(activityId);
  auto& reports = found->second.reports;
  const bool again = std::any_of(reports.begin(), reports.end(),
                                 [&](const Report& report) { return report.userId == session.userId; });
  // The first report of a user stands; a second one is not stored, even with another reason.
  if (again) return false;
  reports.push_back({session.userId, reportingReason});
  return true;
}

// ---------------------------------------------------------------- control helpers

void FeedStore::setSticky(const std::string& activityId, std::chrono::system_clock::time_point start,
                          std::chrono::system_clock::time_point end) {
  // The control helpers report bad arguments with std::invalid_argument, not with the THErrors
  // that client calls throw.
  std::lock_guard lock(mutex_);
  const auto found = findAnyLocked(activityId);
  if (found == activities_.end() || found->second.parent) throw std::invalid_argument("no post " + activityId);
  // findAnyLocked() gives a const iterator, so the entry is fetched again by its key for writing.
  // The new period replaces an earlier one, and a period that does not end after it starts is
  // never shown.
  activities_.at(found->first).sticky = std::make_pair(secondsOf(start), secondsOf(end));
}

std::string FeedStore::postAnnouncement(const std::string& appId, const std::string& feedId,
                                        const olvex::THActivityPostContent& content,
                                        std::chrono::system_clock::time_point start,
                                        std::chrono::system_clock::time_point end) {
  if (!state_.findApp(appId)) throw std::invalid_argument("unknown app id: " + appId);
  if (!isFeedId(feedId)) throw std::invalid_argument("malformed feed id: " + feedId);
  Activity activity;
  activity.appId = appId;
  activity.feedId = feedId;
  // Content is copied directly, without the checks of storedContent(). Bans and read-only feeds do
  // not apply either, so an announcement can go to a feed closed to users.
  if (content.__isset.text) activity.content.__set_text(content.text);
  if (content.__isset.imageUrl) activity.content.__set_imageUrl(content.imageUrl);
  if (content.__isset.videoUrl) activity.content.__set_videoUrl(content.videoUrl);
  activity.language = content.language;
  activity.createdAt = secondsOf(state_.currentTime());
  activity.sticky = std::make_pair(secondsOf(start), secondsOf(end));
  // scanText() needs somewhere to put mentions, but an announcement keeps only its tags.
  std::vector<MentionCandidate> ignored;
  if (content.__isset.text) scanText(content.text, activity.tags, ignored);
  std::lock_guard lock(mutex_);
  const int64_t id = nextId_++;
  activities_.emplace(id, std::move(activity));
  return std::to_string(id);
}

void FeedStore::setReadOnly(const std::string& appId, const std::string& feedId, bool readOnly) {
  if (!isFeedId(feedId)) throw std::invalid_argument("malformed feed id: " + feedId);
  std::lock_guard lock(mutex_);
  // The key is the pair of app and feed, so the same feed id in another app is unaffected.
  // Repeating a setting has no effect.
  if (readOnly) {
    readOnly_.insert({appId, feedId});
  } else {
    readOnly_.erase({appId, feedId});
  }
}

void FeedStore::setBanned(const std::string& userId, bool banned) {
  if (!state_.findUser(userId)) throw std::invalid_argument("unknown user id: " + userId);
  std::lock_guard lock(mutex_);
  // A ban is kept by user id alone and holds in all apps. It stops new posts and comments in
  // create(); existing ones stay, and likes and reports are still accepted.
  if (banned) {
    banned_.insert(userId);
  } else {
    banned_.erase(userId);
  }
}

std::vector<FeedStore::Report> FeedStore::reportsOf(const std::string& activityId) const {
  std::lock_guard lock(mutex_);
  const auto found = findAnyLocked(activityId);
  if (found == activities_.end()) throw std::invalid_argument("no activity " + activityId);
  // Returned as a copy, so the caller can read it after the lock is released.
  return found->second.reports;
}

std::optional<olvex::THActivityPost> FeedStore::findActivity(const std::string& activityId) const {
  std::vector<Snapshot> snapshot;
  {
    std::lock_guard lock(mutex_);
    const auto found = findAnyLocked(activityId);
    if (found == activities_.end()) return std::nullopt;
    // There is no session here, so an empty id stands in for the viewer when likedByMe is worked
    // out.
    snapshot.push_back(snapshotLocked(found->first, found->second, std::string()));
  }
  return withAuthors(std::move(snapshot)).front();
}

}  // namespace tellovant::emulator
