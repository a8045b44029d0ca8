// What the public user classes wrap, and how the library makes and unwraps them. A wrapper of class W is
// made only by wrapUser<W> from a core user of class CoreUserOf<W>, which is what sharedUser<W> hands
// back. Inside the library only.
#pragma once

#include <memory>

#include <tellovant/auth_identity.h>
#include <tellovant/public_user.h>
#include <tellovant/user_reference.h>
#include <tellovant/user_update.h>
#include <tellovant/users_query.h>

#include "ios-library/Internal/Extensions/tellovant_wrap.h"
#include "sdk/socialgraph/suggested_friend.h"
#include "sdk/usermanagement/auth_identity.h"
#include "sdk/usermanagement/conflict_user.h"
#include "sdk/usermanagement/private_user.h"
#include "sdk/usermanagement/public_user.h"
#include "sdk/usermanagement/user_reference.h"
#include "sdk/usermanagement/user_update_internal.h"
#include "sdk/usermanagement/users_query.h"

namespace tellovant {

struct TellovantPublicUser::Shared {
  std::shared_ptr<sdk::usermanagement::PublicUser> user;
};
struct TellovantUserReference::Shared {
  std::shared_ptr<sdk::usermanagement::UserReference> reference;
};
struct TellovantAuthIdentity::Shared {
  std::shared_ptr<sdk::usermanagement::AuthIdentity> identity;
};
struct TellovantUsersQuery::Shared {
  std::shared_ptr<sdk::usermanagement::UsersQuery> query;
};

}  // namespace tellovant

namespace tellovant::ios {

// The core user class each public user class wraps.
template <class W>
struct CoreUserOf;
template <>
struct CoreUserOf<TellovantPublicUser> {
  using type = sdk::usermanagement::PublicUser;
};
template <>
struct CoreUserOf<TellovantPrivateUser> {
  using type = sdk::usermanagement::PrivateUser;
};
template <>
struct CoreUserOf<TellovantConflictUser> {
  using type = sdk::usermanagement::ConflictUser;
};
template <>
struct CoreUserOf<TellovantSuggestedFriend> {
  using type = sdk::socialgraph::SuggestedFriend;
};

// A new W wrapping `user`; null for a null user.
template <class W>
std::shared_ptr<W> wrapUser(std::shared_ptr<typename CoreUserOf<W>::type> user) {
  return wrapShared<W>(std::shared_ptr<sdk::usermanagement::PublicUser>(std::move(user)));
}

// The core user a W wraps.
template <class W>
std::shared_ptr<typename CoreUserOf<W>::type> sharedUser(const W& wrapper) {
  return std::static_pointer_cast<typename CoreUserOf<W>::type>(wrapper.shared().user);
}

// A new core update built from the host's: avatar URL, display name, the four property maps and the
// avatar image as media content (none without one).
std::shared_ptr<sdk::usermanagement::UserUpdateInternal> sharedUserUpdate(const TellovantUserUpdate& update);

}  // namespace tellovant::ios
