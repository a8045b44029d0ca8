/*
 * Turns the core's answers into calls of the host's blocks. In the one-shot adapters an outcome
 * method first claims the latch, then checks that the matching block exists, and then passes the
 * work to runOnMainThread. Failures go through deliverFailure, except in the invite adapter, which
 * converts the raw exception pointer itself. The two listeners have no latch and call straight
 * through, because they serve many events.
 */
#include "ios-library/Internal/Utils/tellovant_callbacks.h"

#include "ios-library/Internal/Utils/tellovant_log.h"

namespace tellovant::ios {

using sdk::TellovantExceptionPtr;

bool TellovantOutcomeLatch::first() {
  // The exchange sets the flag and returns its old value in one step, so if success and failure
  // arrive together on two threads, exactly one of them sees false and wins.
  if (!taken_.exchange(true)) return true;
  TellovantLog::log<TellovantOutcomeLatch>(TellovantLogLevel::Warn, "first",
                                           "A second outcome of one call was dropped");
  return false;
}

void deliverFailure(const TellovantErrorBlock& failure, const TellovantExceptionPtr& error) {
  if (!TellovantUtils::isValidBlock(failure)) return;
  // A null error still reaches the host, as the Error made from a null exception. The block and
  // the error are captured by value, since the closure may run after this call returns.
  runOnMainThread(
      [failure, error] { failure(error ? errorWithTellovantException(*error) : errorWithException(nullptr)); });
}

std::shared_ptr<sdk::Callback<std::shared_ptr<sdk::usermanagement::PublicUser>>> TellovantPublicUserCallback(
    TellovantResultBlock<std::shared_ptr<TellovantPublicUser>> success, TellovantErrorBlock failure) {
  using Core = std::shared_ptr<sdk::usermanagement::PublicUser>;
  return std::make_shared<TellovantSharedCallback<Core, std::shared_ptr<TellovantPublicUser>>>(
      std::move(success), std::move(failure), [](const Core& user) { return wrapUser<TellovantPublicUser>(user); },
      TellovantMapOn::CallingThread);
}

std::shared_ptr<sdk::Callback<std::unordered_map<std::string, std::shared_ptr<sdk::usermanagement::PublicUser>>>>
TellovantPublicUsersDictionaryCallback(TellovantResultBlock<TellovantPublicUsers> success,
                                       TellovantErrorBlock failure) {
  using Core = std::unordered_map<std::string, std::shared_ptr<sdk::usermanagement::PublicUser>>;
  return std::make_shared<TellovantSharedCallback<Core, TellovantPublicUsers>>(
      std::move(success), std::move(failure),
      [](const Core& users) {
        TellovantPublicUsers mapped;
        for (const auto& [key, user] : users) {
          // An entry with a null user is skipped: with a user under "a" and null under "b", the
          // result holds "a" alone.
          if (user) mapped.emplace(key, wrapUser<TellovantPublicUser>(user));
        }
        return mapped;
      },
      TellovantMapOn::CallingThread);
}

void TellovantCompletionCallback::onSuccess() {
  // The latch comes first in the test, so a success without a block still uses it up, and a later
  // failure is dropped.
  if (latch_.first() && TellovantUtils::isValidBlock(success_)) runOnMainThread(success_);
}

void TellovantCompletionCallback::onFailure(TellovantExceptionPtr error) {
  if (latch_.first()) deliverFailure(failure_, error);
}

void TellovantFetchReferralDataCallback::onSuccess(std::shared_ptr<sdk::invites::ReferralData> referralData) {
  if (!latch_.first() || !TellovantUtils::isValidBlock(success_)) return;
  // makeReferralData runs in the capture, on the core's thread, so the closure carries data that
  // is already converted.
  runOnMainThread([success = success_, data = makeReferralData(referralData)] { success(data); });
}

void TellovantFetchReferralDataCallback::onFailure(TellovantExceptionPtr error) {
  if (latch_.first()) deliverFailure(failure_, error);
}

void TellovantInviteCallback::onComplete() {
  if (latch_.first() && TellovantUtils::isValidBlock(success_)) runOnMainThread(success_);
}

void TellovantInviteCallback::onCancel() {
  if (latch_.first() && TellovantUtils::isValidBlock(cancel_)) runOnMainThread(cancel_);
}

void TellovantInviteCallback::onError(TellovantExceptionPtr error) {
  if (!latch_.first() || !TellovantUtils::isValidBlock(failure_)) return;
  runOnMainThread([failure = failure_, error] { failure(errorWithException(error.exceptionPtr())); });
}

void TellovantAddAuthIdentityCallback::onComplete() {
  if (latch_.first() && TellovantUtils::isValidBlock(success_)) runOnMainThread(success_);
}

void TellovantAddAuthIdentityCallback::onFailure(TellovantExceptionPtr error) {
  if (latch_.first()) deliverFailure(failure_, error);
}

void TellovantAddAuthIdentityCallback::onConflict(std::shared_ptr<sdk::usermanagement::ConflictUser> conflictUser) {
  if (!latch_.first() || !TellovantUtils::isValidBlock(conflict_)) return;
  // The shared pointer is moved into the closure and keeps the core's user alive until wrapUser
  // reads it.
  runOnMainThread(
      [conflict = conflict_, user = std::move(conflictUser)] { conflict(wrapUser<TellovantConflictUser>(user)); });
}

bool TellovantNotificationListener::onNotificationReceived(
    const std::shared_ptr<sdk::pushnotifications::Notification>& notification, bool wasClicked) {
  if (!TellovantUtils::isValidBlock(block_)) return false;
  return block_(notificationFromSharedNotification(notification), wasClicked);
}

void TellovantUserChangedListener::onUserChanged() {
  if (TellovantUtils::isValidBlock(handler_)) handler_();
}

}  // namespace tellovant::ios
