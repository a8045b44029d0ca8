// A login identity of the current user at an outside provider: the provider, the user's id there and
// the provider's access token. The token is a secret: the text form never shows it. Immutable;
// thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace tellovant {

class TellovantAuthIdentity final {
 public:
  // The library's identity behind this one; defined inside the library.
  struct Shared;

  // A Facebook identity of that access token.
  static std::shared_ptr<TellovantAuthIdentity> facebookIdentityWithAccessToken(std::optional<std::string> accessToken);
  // An identity at any provider (the provider id is kept in lower case).
  static std::shared_ptr<TellovantAuthIdentity> customIdentityForProvider(std::optional<std::string> providerId,
                                                                          std::optional<std::string> userId,
                                                                          std::optional<std::string> accessToken);

  explicit TellovantAuthIdentity(std::shared_ptr<const Shared> shared);
  ~TellovantAuthIdentity();
  TellovantAuthIdentity(const TellovantAuthIdentity&) = delete;
  TellovantAuthIdentity& operator=(const TellovantAuthIdentity&) = delete;

  // Provider and user id, never the token.
  std::string description() const;

  const Shared& shared() const { return *shared_; }

 private:
  const std::shared_ptr<const Shared> shared_;
};

}  // namespace tellovant
