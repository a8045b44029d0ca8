// The small user classes: references, identities, searches and updates.
#include <tellovant/auth_identity.h>
#include <tellovant/user_reference.h>
#include <tellovant/user_update.h>
#include <tellovant/users_query.h>

#include <utility>

#include "ios-library/Internal/Extensions/tellovant_conversions.h"
#include "ios-library/Internal/Extensions/tellovant_wrap.h"
#include "ios-library/UserManagement/tellovant_user_shared.h"

namespace tellovant {

using sdk::usermanagement::AuthIdentity;
using sdk::usermanagement::UsersQuery;

// The getters ask the core reference on each call and cache nothing, so shared_ and its reference
// must be non-null.
TellovantUserReference::TellovantUserReference(std::shared_ptr<const Shared> shared) : shared_(std::move(shared)) {}
TellovantUserReference::~TellovantUserReference() = default;
std::optional<std::string> TellovantUserReference::userId() const { return shared_->reference->getId(); }
std::optional<std::string> TellovantUserReference::displayName() const { return shared_->reference->getDisplayName(); }
std::optional<std::string> TellovantUserReference::avatarUrl() const { return shared_->reference->getAvatarUrl(); }

std::shared_ptr<TellovantAuthIdentity> TellovantAuthIdentity::facebookIdentityWithAccessToken(
    std::optional<std::string> accessToken) {
  return ios::wrapShared<TellovantAuthIdentity>(AuthIdentity::createFacebookIdentity(std::move(accessToken)));
}

// All three arguments have the same type, so only their order tells them apart: provider, then
// user, then token.
std::shared_ptr<TellovantAuthIdentity> TellovantAuthIdentity::customIdentityForProvider(
    std::optional<std::string> providerId, std::optional<std::string> userId, std::optional<std::string> accessToken) {
  return ios::wrapShared<TellovantAuthIdentity>(
      AuthIdentity::createCustomIdentity(std::move(providerId), std::move(userId), std::move(accessToken)));
}

TellovantAuthIdentity::TellovantAuthIdentity(std::shared_ptr<const Shared> shared) : shared_(std::move(shared)) {}
TellovantAuthIdentity::~TellovantAuthIdentity() = default;
std::string TellovantAuthIdentity::description() const { return shared_->identity->toString(); }

std::shared_ptr<TellovantUsersQuery> TellovantUsersQuery::usersByDisplayName(std::optional<std::string> text) {
  return ios::wrapShared<TellovantUsersQuery>(UsersQuery::usersByDisplayName(std::move(text)));
}

TellovantUsersQuery::TellovantUsersQuery(std::shared_ptr<const Shared> shared) : shared_(std::move(shared)) {}
TellovantUsersQuery::~TellovantUsersQuery() = default;
// Changes the core query in place; the const on Shared protects only the pointer to it.
void TellovantUsersQuery::setLimit(int32_t limit) { shared_->query->withLimit(limit); }

// A non-empty URL drops an image set earlier, so the last choice wins. A null or empty URL is
// stored but leaves the image alone: after setAvatar(image), setAvatarUrl("") keeps the image. The
// test reads the member because the parameter has already been moved from.
void TellovantUserUpdate::setAvatarUrl(std::optional<std::string> avatarUrl) {
  avatarUrl_ = std::move(avatarUrl);
  if (avatarUrl_ && !avatarUrl_->empty()) avatar_.reset();
}

// The mirror of setAvatarUrl: a real image drops the stored URL, while a null one clears only the
// image and keeps the URL. Here too the member is tested, since the moved-from pointer is empty.
void TellovantUserUpdate::setAvatar(std::shared_ptr<const Image> avatar) {
  avatar_ = std::move(avatar);
  if (avatar_) avatarUrl_.reset();
}

}  // namespace tellovant

namespace tellovant::ios {

// Each with call must return the update itself for the chain to keep filling the same object,
// because the function returns shared and not the chain's result. The four property maps go in by
// separate calls, so public, private and internal ones must stay paired with their own getters.
// The setters above keep a non-empty URL and an image from arriving together.
std::shared_ptr<sdk::usermanagement::UserUpdateInternal> sharedUserUpdate(const TellovantUserUpdate& update) {
  auto shared = std::make_shared<sdk::usermanagement::UserUpdateInternal>();
  shared->withAvatarUrl(update.avatarUrl())
      .withDisplayName(update.displayName())
      .withPublicProperties(asHashMap(update.publicProperties()))
      .withPrivateProperties(asHashMap(update.privateProperties()))
      .withPublicInternalProperties(asHashMap(update.internalPublicProperties()))
      .withPrivateInternalProperties(asHashMap(update.internalPrivateProperties()))
      .withMediaContent(sharedMediaContent(update.avatar()));
  return shared;
}

}  // namespace tellovant::ios
