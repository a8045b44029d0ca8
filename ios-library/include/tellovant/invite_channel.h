// Invite channels as the server describes them for the app (Tellovant::inviteChannels): id, name in the
// current language, icon, whether enabled, list position, launch properties and the channel's own
// invite content. Read-only views of the library's channel; a channel makes new property and content
// views on every read. Thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tellovant/invite_content.h>

namespace tellovant {

class TellovantInviteProperties final {
 public:
  // The library's properties behind this view; defined inside the library.
  struct Shared;

  explicit TellovantInviteProperties(std::shared_ptr<const Shared> shared);
  ~TellovantInviteProperties();
  TellovantInviteProperties(const TellovantInviteProperties&) = delete;
  TellovantInviteProperties& operator=(const TellovantInviteProperties&) = delete;

  std::optional<std::string> action() const;
  std::optional<std::string> contentType() const;
  std::optional<std::string> packageName() const;
  // The channel app's URL template, with the placeholders the library fills.
  std::optional<std::string> urlScheme() const;
  // The content fields the channel accepts ("EXTRA_SUBJECT", "EXTRA_TEXT", "EXTRA_STREAM", "EXTRA_GIF",
  // "EXTRA_VIDEO"), in the server's order; none (not an empty list) when it names none.
  std::optional<std::vector<std::string>> availableFields() const;

  const Shared& shared() const { return *shared_; }

 private:
  const std::shared_ptr<const Shared> shared_;
};

class TellovantInviteChannel final {
 public:
  // The library's channel behind this view; defined inside the library.
  struct Shared;

  explicit TellovantInviteChannel(std::shared_ptr<const Shared> shared);
  ~TellovantInviteChannel();
  TellovantInviteChannel(const TellovantInviteChannel&) = delete;
  TellovantInviteChannel& operator=(const TellovantInviteChannel&) = delete;

  std::optional<std::string> channelId() const;
  // The name in the current language.
  std::optional<std::string> name() const;
  std::optional<std::string> iconUrl() const;
  bool enabled() const;
  int32_t displayOrder() const;
  // A new view of the channel's launch properties on every call.
  std::shared_ptr<TellovantInviteProperties> properties() const;
  // A new view of the channel's own invite content on every call.
  std::shared_ptr<TellovantInviteContent> inviteContent() const;

  const Shared& shared() const { return *shared_; }

 private:
  const std::shared_ptr<const Shared> shared_;
};

}  // namespace tellovant
