// The bridge's operations for the current user.
#include <utility>

#include "ios-library/Internal/Extensions/tellovant_conversions.h"
#include "ios-library/Internal/Utils/tellovant_callbacks.h"
#include "ios-library/Internal/tellovant_internal.h"
#include "ios-library/UserManagement/tellovant_user_shared.h"
#include "sdk/tellovant_shared.h"

namespace tellovant::ios {

namespace {

// Runs `change` on a new, empty update after `checks` passed, inside the policy; then updateDetails
// with that update and the same blocks, whose own checks and policy apply.
template <class Checks, class Change>
void updateWithOneChange(TellovantInternal& bridge, TellovantExecutionPolicy& policy, Checks checks, Change change,
                         TellovantBlock success, TellovantErrorBlock failure) {
  // Declared outside the lambda so that it outlives the first run and doubles as its result: when
  // a check leaves the body early, the pointer is still null and nothing is sent. Reading it right
  // after run relies on run having finished the body before it returns.
  std::shared_ptr<TellovantUserUpdate> update;
  policy.run(
      [&] {
        // The checks must come first, because some of the changes dereference the optional key and
        // value that are checked here.
        checks();
        update = std::make_shared<TellovantUserUpdate>();
        change(*update);
      },
      failure);
  // This happens after the first run has ended, so the two policy runs follow each other and are
  // not nested. failure is moved only now, since the first run needed it. For example,
  // setPublicPropertyValue with key "a" and no value passes the key check, stops at the value
  // check, leaves update null and never gets to updateDetails.
  if (update) bridge.updateDetails(std::move(update), std::move(success), std::move(failure));
}

}  // namespace

// The returned bool is the policy's own, not an answer from the core facade. There is no failure
// block to pass, so that bool is all the caller gets back directly.
bool TellovantInternal::setOnUserChangedHandler(TellovantBlock handler) {
  return executionPolicy_->run([&] {
    checkNotNil(handler, "User Changed Handler");
    shared().setOnUserChangedListener(
        std::make_shared<TellovantUserChangedListener>(safeUserChangedHandler(std::move(handler))));
  });
}

bool TellovantInternal::removeOnUserChangedHandler() {
  return executionPolicy_->run([&] { shared().removeOnUserChangedListener(); });
}

// The getters have no failure block, so they go through call, which takes a fallback of the result
// type as its second argument. For the text getters that is nullopt, which a caller cannot tell
// apart from a user without such a value.
TellovantInternal::Text TellovantInternal::userId() {
  return executionPolicy_->call<Text>([&] { return shared().getUserId(); }, std::nullopt);
}

TellovantInternal::Text TellovantInternal::displayName() {
  return executionPolicy_->call<Text>([&] { return shared().getDisplayName(); }, std::nullopt);
}

TellovantInternal::Text TellovantInternal::avatarUrl() {
  return executionPolicy_->call<Text>([&] { return shared().getAvatarUrl(); }, std::nullopt);
}

// The fallback is true here, while the property queries below fall back to false: without an
// answer from the core the user counts as anonymous, not as identified.
bool TellovantInternal::isAnonymous() {
  return executionPolicy_->call<bool>([&] { return shared().isAnonymous(); }, true);
}

TellovantDictionary TellovantInternal::authIdentities() {
  // The conversion from the core's map runs inside the body, so it is under the policy together
  // with the core call. The fallback is an empty dictionary, which looks the same as a user with
  // no identities.
  return executionPolicy_->call<TellovantDictionary>(
      [&] { return dictionaryWithCoreMap(shared().getAuthIdentities()); }, {});
}

// The key is not checked for presence, here or in the three lookups that follow; an absent key is
// moved on to the core.
bool TellovantInternal::hasPublicPropertyForKey(Text key) {
  return executionPolicy_->call<bool>([&] { return shared().hasPublicProperty(std::move(key)); }, false);
}

bool TellovantInternal::hasPrivatePropertyForKey(Text key) {
  return executionPolicy_->call<bool>([&] { return shared().hasPrivateProperty(std::move(key)); }, false);
}

TellovantInternal::Text TellovantInternal::publicPropertyValueForKey(Text key) {
  return executionPolicy_->call<Text>([&] { return shared().getPublicProperty(std::move(key)); }, std::nullopt);
}

TellovantInternal::Text TellovantInternal::privatePropertyValueForKey(Text key) {
  return executionPolicy_->call<Text>([&] { return shared().getPrivateProperty(std::move(key)); }, std::nullopt);
}

TellovantDictionary TellovantInternal::allPublicProperties() {
  return executionPolicy_->call<TellovantDictionary>(
      [&] { return dictionaryWithCoreMap(shared().getAllPublicProperties()); }, {});
}

TellovantDictionary TellovantInternal::allPrivateProperties() {
  return executionPolicy_->call<TellovantDictionary>(
      [&] { return dictionaryWithCoreMap(shared().getAllPrivateProperties()); }, {});
}

void TellovantInternal::updateDetails(std::shared_ptr<TellovantUserUpdate> update, TellovantBlock success,
                                      Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        // A null update is passed on as nullptr, and the test keeps sharedUserUpdate from
        // dereferencing it. The single-change setters below also end up here, with an update that
        // is never null, and it is this body that checks their success and failure blocks.
        shared().setUserDetails(update ? sharedUserUpdate(*update) : nullptr,
                                TellovantCompletionCallback::callbackWithSuccess(std::move(success), failure));
      },
      failure);
}

// The key is checked before the value, so a call missing both is reported for the key. Both must
// be present before the change runs, because it dereferences them. The value comes first in this
// signature and in the update's method, the reverse of the order of the checks. The lambdas
// capture the parameters by reference, which holds because updateWithOneChange uses them before it
// returns.
void TellovantInternal::setPublicPropertyValue(Text value, Text key, TellovantBlock success, Failure failure) {
  updateWithOneChange(
      *this, *executionPolicy_,
      [&] {
        checkNotNil(key, "Public property key");
        checkNotNil(value, "Public property value");
      },
      [&](TellovantUserUpdate& update) { update.setPublicPropertyValue(*value, *key); }, std::move(success),
      std::move(failure));
}

void TellovantInternal::setPrivatePropertyValue(Text value, Text key, TellovantBlock success, Failure failure) {
  updateWithOneChange(
      *this, *executionPolicy_,
      [&] {
        checkNotNil(key, "Private property key");
        checkNotNil(value, "Private property value");
      },
      [&](TellovantUserUpdate& update) { update.setPrivatePropertyValue(*value, *key); }, std::move(success),
      std::move(failure));
}

// A removal is recorded in an update just like a new value, so it reaches the core through
// setUserDetails and not through a removal call of its own. Only the key is needed and checked.
void TellovantInternal::removePublicPropertyForKey(Text key, TellovantBlock success, Failure failure) {
  updateWithOneChange(
      *this, *executionPolicy_, [&] { checkNotNil(key, "Public property key"); },
      [&](TellovantUserUpdate& update) { update.removePublicPropertyForKey(*key); }, std::move(success),
      std::move(failure));
}

void TellovantInternal::removePrivatePropertyForKey(Text key, TellovantBlock success, Failure failure) {
  updateWithOneChange(
      *this, *executionPolicy_, [&] { checkNotNil(key, "Private property key"); },
      [&](TellovantUserUpdate& update) { update.removePrivatePropertyForKey(*key); }, std::move(success),
      std::move(failure));
}

void TellovantInternal::setDisplayName(Text displayName, TellovantBlock success, Failure failure) {
  // The optional itself is handed to the update, not its content as with the property setters. The
  // check therefore guards no dereference; it is what keeps an absent name from being entered in
  // the update.
  updateWithOneChange(
      *this, *executionPolicy_, [&] { checkNotNil(displayName, "User display name"); },
      [&](TellovantUserUpdate& update) { update.setDisplayName(displayName); }, std::move(success), std::move(failure));
}

void TellovantInternal::setAvatarUrl(Text avatarUrl, TellovantBlock success, Failure failure) {
  updateWithOneChange(
      *this, *executionPolicy_, [&] { checkNotNil(avatarUrl, "User avatar URL"); },
      [&](TellovantUserUpdate& update) { update.setAvatarUrl(avatarUrl); }, std::move(success), std::move(failure));
}

void TellovantInternal::setAvatar(std::shared_ptr<const Image> avatar, TellovantBlock success, Failure failure) {
  updateWithOneChange(
      *this, *executionPolicy_, [&] { checkNotNil(avatar, "User avatar image"); },
      [&](TellovantUserUpdate& update) { update.setAvatar(avatar); }, std::move(success), std::move(failure));
}

void TellovantInternal::addAuthIdentity(std::shared_ptr<TellovantAuthIdentity> identity, TellovantBlock success,
                                        Result<std::shared_ptr<TellovantConflictUser>> conflict, Failure failure) {
  executionPolicy_->run(
      [&] {
        // checkBlocks covers only success and failure, so the three blocks are checked one by one
        // here. The order decides which is reported when several are missing: success, then
        // conflict, then failure.
        checkNotNil(success, "Success callback");
        checkNotNil(conflict, "Conflict callback");
        checkNotNil(failure, "Failure callback");
        // The callback takes failure before conflict, while this method's parameters have conflict
        // before failure; keep the two orders apart when editing. A null identity is passed on as
        // nullptr.
        shared().addAuthIdentity(
            identity ? identity->shared().identity : nullptr,
            std::make_shared<TellovantAddAuthIdentityCallback>(std::move(success), failure, std::move(conflict)));
      },
      failure);
}

void TellovantInternal::removeAuthIdentityWithProviderId(Text providerId, TellovantBlock success, Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        // providerId goes to the core unchecked, so an absent one is not stopped here.
        shared().removeAuthIdentity(std::move(providerId),
                                    TellovantCompletionCallback::callbackWithSuccess(std::move(success), failure));
      },
      failure);
}

void TellovantInternal::switchUserToIdentity(std::shared_ptr<TellovantAuthIdentity> identity, TellovantBlock success,
                                             Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        // As in addAuthIdentity, a missing identity becomes nullptr for the core; only the blocks
        // are required here.
        shared().switchUser(identity ? identity->shared().identity : nullptr,
                            TellovantCompletionCallback::callbackWithSuccess(std::move(success), failure));
      },
      failure);
}

void TellovantInternal::resetUserWithSuccess(TellovantBlock success, Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        shared().resetUser(TellovantCompletionCallback::callbackWithSuccess(std::move(success), failure));
      },
      failure);
}

}  // namespace tellovant::ios
