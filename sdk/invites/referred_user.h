// A user the current user has referred: a PublicUser with the facts of that user's install (date as the
// server gives it, the invite channel, the platform text of InstallPlatform, the reinstall and
// suspicious flags). Made only by ReferredUser::Builder, whose users carry no internal properties and
// the is-app flag false. Equality adds the five facts to PublicUser's and requires exactly this class.
// Not synchronised: build on one thread, then share read-only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "sdk/usermanagement/public_user.h"

namespace tellovant::sdk::invites {

class ReferredUser : public usermanagement::PublicUser {
 public:
  class Builder;

  int64_t getInstallationDate() const { return installationDate_; }
  const std::optional<std::string>& getInstallationChannel() const { return installationChannel_; }
  const std::optional<std::string>& getInstallPlatform() const { return installPlatform_; }
  bool isReinstall() const { return reinstall_; }
  bool isInstallSuspicious() const { return installSuspicious_; }

  bool equals(const PublicUser& other) const override;
  // PublicUser's hash, then, Java-style, the date folded to 32 bits, the channel, the platform and the
  // two flags.
  uint32_t hashCode() const override;

 protected:
  ReferredUser() = default;
  ReferredUser(const ReferredUser&) = default;
  ReferredUser& operator=(const ReferredUser&) = default;

  // Copies every field of this user into `target`; the maps are copied.
  void copyToReferredUser(ReferredUser& target) const;

 private:
  friend class PublicUser::BuilderBase<Builder, ReferredUser>;

  int64_t installationDate_ = 0;
  std::optional<std::string> installationChannel_;
  std::optional<std::string> installPlatform_;
  bool reinstall_ = false;
  bool installSuspicious_ = false;
};

// Builds referred users from a user id; the same contract as PublicUser::Builder.
class ReferredUser::Builder : public PublicUser::BuilderBase<Builder, ReferredUser> {
 public:
  explicit Builder(std::optional<std::string> userId) : BuilderBase(std::move(userId)) {}

  Builder& setInstallationDate(int64_t installationDate);
  Builder& setInstallationChannel(std::optional<std::string> installationChannel);
  // One of the InstallPlatform texts; not checked.
  Builder& setInstallPlatform(std::optional<std::string> installPlatform);
  Builder& setReinstall(bool reinstall);
  Builder& setInstallSuspicious(bool installSuspicious);
  std::shared_ptr<ReferredUser> build() const;
};

}  // namespace tellovant::sdk::invites
