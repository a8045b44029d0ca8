/*
 * Lets the host read public, private and suggested-friend users from the core user held in
 * shared_. Plain properties are read from the core user directly, while internal ones go through a
 * short-lived access helper built around it. Methods that need more than a public user first get
 * the matching core class from sharedUser. Apart from the auth identities, which are kept after
 * the first read, values are fetched again on each call.
 */
#include <tellovant/public_user.h>

#include <utility>

#include "ios-library/Internal/Extensions/tellovant_conversions.h"
#include "ios-library/UserManagement/tellovant_user_shared.h"
#include "sdk/usermanagement/private_user_access_helper.h"
#include "sdk/usermanagement/public_user_access_helper.h"

namespace tellovant {

using ios::dictionaryWithCoreMap;
using ios::sharedUser;
using sdk::usermanagement::PrivateUserAccessHelper;
using sdk::usermanagement::PublicUserAccessHelper;

TellovantPublicUser::TellovantPublicUser(std::shared_ptr<const Shared> shared) : shared_(std::move(shared)) {}

TellovantPublicUser::~TellovantPublicUser() = default;

std::optional<std::string> TellovantPublicUser::userId() const { return shared_->user->getId(); }

std::optional<std::string> TellovantPublicUser::displayName() const { return shared_->user->getDisplayName(); }

std::optional<std::string> TellovantPublicUser::avatarUrl() const { return shared_->user->getAvatarUrl(); }

// call_once lets one thread fill authIdentities_ while other first readers wait, so the returned
// reference never points to a half-built dictionary. It stays valid as long as this user object,
// and later changes to the core's identities do not show in it. If the conversion throws, the flag
// stays unset and the next call tries again.
const TellovantDictionary& TellovantPublicUser::authIdentities() const {
  std::call_once(authIdentitiesRead_,
                 [this] { authIdentities_ = dictionaryWithCoreMap(shared_->user->getAuthIdentities()); });
  return authIdentities_;
}

std::optional<std::string> TellovantPublicUser::publicPropertyForKey(const std::string& key) const {
  return shared_->user->getPublicProperty(key);
}

bool TellovantPublicUser::hasPublicPropertyForKey(const std::string& key) const {
  return shared_->user->hasPublicProperty(key);
}

// Converts the core map anew on each call and returns it by value, unlike authIdentities.
TellovantDictionary TellovantPublicUser::allPublicProperties() const {
  return dictionaryWithCoreMap(shared_->user->getAllPublicProperties());
}

// The helper is a temporary over the same core user and lasts only for this expression, so nothing
// may keep a reference to it.
bool TellovantPublicUser::hasInternalPublicPropertyForKey(const std::string& key) const {
  return PublicUserAccessHelper(*shared_->user).hasInternalPublicProperty(key);
}

std::optional<std::string> TellovantPublicUser::publicInternalPropertyForKey(const std::string& key) const {
  return PublicUserAccessHelper(*shared_->user).getInternalPublicProperty(key);
}

bool TellovantPublicUser::isApp() const { return PublicUserAccessHelper(*shared_->user).isApp(); }

// sharedUser picks the core class from the static type of *this, here PrivateUser, and casts
// without a runtime check. That holds only because wrapUser accepts no other core class for this
// wrapper.
std::optional<std::string> TellovantPrivateUser::privatePropertyForKey(const std::string& key) const {
  return sharedUser(*this)->getPrivateProperty(key);
}

bool TellovantPrivateUser::hasPrivatePropertyForKey(const std::string& key) const {
  return sharedUser(*this)->hasPrivateProperty(key);
}

TellovantDictionary TellovantPrivateUser::allPrivateProperties() const {
  return dictionaryWithCoreMap(sharedUser(*this)->getAllPrivateProperties());
}

bool TellovantPrivateUser::hasInternalPrivatePropertyForKey(const std::string& key) const {
  return PrivateUserAccessHelper(*sharedUser(*this)).hasInternalPrivateProperty(key);
}

std::optional<std::string> TellovantPrivateUser::privateInternalPropertyForKey(const std::string& key) const {
  return PrivateUserAccessHelper(*sharedUser(*this)).getInternalPrivateProperty(key);
}

// The same cast as in the private user, but to the social graph's SuggestedFriend, which has the
// count.
int32_t TellovantSuggestedFriend::mutualFriendsCount() const { return sharedUser(*this)->getMutualFriendsCount(); }

bool TellovantPublicUserAccessHelper::isApp(const TellovantPublicUser& user) { return user.isApp(); }

TellovantDictionary TellovantPublicUserAccessHelper::allInternalPublicProperties(const TellovantPublicUser& user) {
  return dictionaryWithCoreMap(PublicUserAccessHelper(*user.shared().user).getAllInternalPublicProperties());
}

// Needs the cast of sharedUser because Shared stores a PublicUser pointer; the public counterpart
// above can use that pointer as it is.
TellovantDictionary TellovantPrivateUserAccessHelper::allInternalPrivateProperties(const TellovantPrivateUser& user) {
  return dictionaryWithCoreMap(PrivateUserAccessHelper(*sharedUser(user)).getAllInternalPrivateProperties());
}

}  // namespace tellovant
