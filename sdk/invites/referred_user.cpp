/*
 * Compares, hashes, copies and builds referred users. The builder's setters write straight into
 * user_, and build() copies that into a fresh object, so later setter calls leave users already
 * built unchanged. The same five install fields run through equals, hashCode and
 * copyToReferredUser; a new field has to join all three, or equal users could differ in hash and
 * built users would lose it.
 */
#include "sdk/invites/referred_user.h"

#include <utility>

namespace tellovant::sdk::invites {

bool ReferredUser::equals(const PublicUser& other) const {
  if (!PublicUser::equals(other)) return false;  // exact class checked there
  // The cast relies on the class check above having passed; moved before it, another kind of
  // PublicUser would be read as a ReferredUser.
  const auto& user = static_cast<const ReferredUser&>(other);
  return installationDate_ == user.installationDate_ && reinstall_ == user.reinstall_ &&
         installSuspicious_ == user.installSuspicious_ && installationChannel_ == user.installationChannel_ &&
         installPlatform_ == user.installPlatform_;
}

uint32_t ReferredUser::hashCode() const {
  const auto date = static_cast<uint64_t>(installationDate_);
  uint32_t h = PublicUser::hashCode();
  // Both halves of the date count: 0x100000002 folds to 2 ^ 1 = 3. The unsigned sum may wrap,
  // which is well defined.
  h = 31u * h + static_cast<uint32_t>(date ^ (date >> 32));
  h = 31u * h + hashOf(installationChannel_);
  h = 31u * h + hashOf(installPlatform_);
  h = 31u * h + (reinstall_ ? 1u : 0u);
  h = 31u * h + (installSuspicious_ ? 1u : 0u);
  return h;
}

void ReferredUser::copyToReferredUser(ReferredUser& target) const {
  copyToPublicUser(target);
  target.installationDate_ = installationDate_;
  target.installationChannel_ = installationChannel_;
  target.installPlatform_ = installPlatform_;
  target.reinstall_ = reinstall_;
  target.installSuspicious_ = installSuspicious_;
}

ReferredUser::Builder& ReferredUser::Builder::setInstallationDate(int64_t installationDate) {
  user_.installationDate_ = installationDate;
  return *this;
}

ReferredUser::Builder& ReferredUser::Builder::setInstallationChannel(std::optional<std::string> installationChannel) {
  user_.installationChannel_ = std::move(installationChannel);
  return *this;
}

ReferredUser::Builder& ReferredUser::Builder::setInstallPlatform(std::optional<std::string> installPlatform) {
  user_.installPlatform_ = std::move(installPlatform);
  return *this;
}

ReferredUser::Builder& ReferredUser::Builder::setReinstall(bool reinstall) {
  user_.reinstall_ = reinstall;
  return *this;
}

ReferredUser::Builder& ReferredUser::Builder::setInstallSuspicious(bool installSuspicious) {
  user_.installSuspicious_ = installSuspicious;
  return *this;
}

std::shared_ptr<ReferredUser> ReferredUser::Builder::build() const {
  // std::make_shared cannot reach the protected constructor; this nested class can.
  std::shared_ptr<ReferredUser> built(new ReferredUser());
  user_.copyToReferredUser(*built);
  return built;
}

}  // namespace tellovant::sdk::invites
