// The emulator's invites, per app: the invite channels it offers with the app's default invite content
// (a built-in set until the control API sets others), the invite links its users created, each with a
// random token that the link's URL carries in its query (InviteStore::kTokenKey), and the referrals:
// an app open whose deep link (or deferred app link) carries a link's token is matched to that link,
// and its user counts as referred by the link's creator. Thread-safe; it takes the state's lock only to
// check a session or read a user, never while holding its own.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/src/emulator_state.h"
#include "olvex_types.h"

namespace tellovant::emulator {

// One invite link as created.
struct InviteLink {
  std::string token;
  std::string url;
  std::string appId;
  // The user who created it.
  std::string userId;
  // The channel it was made for, as sent ("manual" for a link made without sending).
  std::string channelId;
  // The link parameters as sent.
  std::map<std::string, std::string> linkParams;
};

class InviteStore {
 public:
  // Where invite links point; the token follows as the path and as the query value of kTokenKey.
  static constexpr const char* kLinkBase = "https://invite.emulator.test/";
  static constexpr const char* kTokenKey = "tello_vant_id";

  // `state` must outlive the store.
  explicit InviteStore(EmulatorState& state) : state_(state) {}
  InviteStore(const InviteStore&) = delete;
  InviteStore& operator=(const InviteStore&) = delete;

  // The channels and default content of the session's app. Throws THErrors as requireSession does.
  olvex::THInviteProviders getInviteProviders(const std::string& sessionId);
  // A new link of the session's user for the request's channel, with a new token. Throws THErrors:
  // InvalidSession as requireSession does, MissingFields without a provider id.
  olvex::THCreateTokenResponse createInviteUrl(const std::string& sessionId, const olvex::THCreateTokenRequest& request);

  // The link an app open came through: the one whose token the request's deep link carries, else its
  // deferred app link (the Facebook source), among the links of the session's app. The answer's link
  // parameters are the link's own plus "$token", "$referrer_user_guid" (its creator), "$channel" and
  // the flags "$first_match" (the user's first match), "$first_match_link" (the link's first match),
  // "$guaranteed_match" (matched through a deep link, not a deferred one) and "$reinstall" (a new
  // install of a user matched before), each "true" or "false"; its original data the link's own
  // parameters. A user other than the creator is recorded as referred, once per creator. Throws
  // THErrors as requireSession does, and BCErrProcessAppOpenNoMatch when no link matches.
  olvex::THTokenInfo processAppOpen(const std::string& sessionId, const olvex::THProcessAppOpenRequest& request);
  // The users the session's user referred, in the order they were first matched, each with the install
  // date (milliseconds since 1970, as decimal text), platform (from the device's session properties;
  // OTHER when unknown) and channel of that match. Throws THErrors as requireSession does.
  std::vector<olvex::THPublicUser> getReferredUsers(const std::string& sessionId);

  // The value of kTokenKey in the query of `link`: the query is split into its parameters first, then
  // each name and value is percent-decoded once; a parameter with a broken escape is skipped. Absent
  // when the link carries no such non-empty value.
  static std::optional<std::string> tokenOf(std::string_view link);
  // The install-platform text of a device OS ("iOS", "Android", "Web_Desktop", ...).
  static std::string platformText(olvex::THDeviceOs::type os);

  // Control helpers for tests and the sample app; they check no session.
  //
  // Replaces the app's channels, or its default content (absent fields stay absent on the wire).
  void setInviteChannels(const std::string& appId, std::vector<olvex::THInviteProvider> channels);
  void setDefaultInviteContent(const std::string& appId, olvex::THInviteContent content);
  // What every app offers until it is configured otherwise.
  static std::vector<olvex::THInviteProvider> builtInChannels();
  static olvex::THInviteContent builtInDefaultContent();
  // The link with this token, when one was created.
  std::optional<InviteLink> findLink(const std::string& token) const;
  // The links a user of the app created, in creation order.
  std::vector<InviteLink> linksOf(const std::string& appId, const std::string& userId) const;

 private:
  struct AppInvites {
    std::optional<std::vector<olvex::THInviteProvider>> channels;
    std::optional<olvex::THInviteContent> defaultContent;
  };

  // A user matched to a link of another user, as first matched.
  struct Referral {
    std::string appId;
    std::string referrerUserId;
    std::string userId;
    std::string channelId;
    int64_t installDateMillis = 0;
    olvex::THDeviceOs::type platform = olvex::THDeviceOs::OTHER;
    bool reinstall = false;
  };

  // The link a token of the request's referrers names in `appId`; absent when none does.
  std::optional<InviteLink> matchLocked(const std::string& appId, const olvex::THProcessAppOpenRequest& request,
                                        bool& throughDeepLink) const;

  EmulatorState& state_;
  mutable std::mutex mutex_;
  std::map<std::string, AppInvites> apps_;
  std::map<std::string, InviteLink> links_;  // by token
  std::vector<std::string> tokens_;          // creation order
  std::set<std::string> matchedTokens_;
  std::set<std::pair<std::string, std::string>> matchedUsers_;  // app id, user id
  std::vector<Referral> referrals_;                              // in the order they were made
};

}  // namespace tellovant::emulator
