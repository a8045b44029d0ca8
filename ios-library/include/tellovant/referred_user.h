// A user the current user referred (Tellovant::referredUsers): a public user with the facts of that
// user's install. A read-only view of the library's user. Thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <tellovant/public_user.h>

namespace tellovant {

class TellovantReferredUser final : public TellovantPublicUser {
 public:
  using TellovantPublicUser::TellovantPublicUser;

  // As the server gives it.
  int64_t installationDate() const;
  std::optional<std::string> installationChannel() const;
  // One of the TellovantInstallPlatform_... constants.
  std::optional<std::string> installationPlatform() const;
  bool isReinstall() const;
  bool isInstallSuspicious() const;

  // Whether `other` is a referred user equal to this one; a plain public user never is.
  bool isEqual(const TellovantPublicUser& other) const;
  bool isEqualToUser(const TellovantReferredUser& other) const;
  uint32_t hash() const;
};

}  // namespace tellovant
