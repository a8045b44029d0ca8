// The emulator's invites, per app: the invite channels it offers with the app's default invite content
// (a built-in set until the control API sets others), and the invite links its users created, each
// with a random token that the link's URL carries in its query (InviteStore::kTokenKey), so that an
// app opened with the link can be matched to it. Thread-safe; it takes the state's lock only to check
// a session, never while holding its own.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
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

  EmulatorState& state_;
  mutable std::mutex mutex_;
  std::map<std::string, AppInvites> apps_;
  std::map<std::string, InviteLink> links_;  // by token
  std::vector<std::string> tokens_;          // creation order
};

}  // namespace tellovant::emulator
