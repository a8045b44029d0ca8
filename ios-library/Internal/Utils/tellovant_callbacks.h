// The adapters between the core's callbacks and listeners and the host's blocks. Each adapter converts
// the core's result into the public one (tellovant_mappers.h) and a core failure into an Error, and
// calls the host's block on the main thread (runOnMainThread: at once when the core answers there, else
// queued), in the order the core answered, never under a lock of the library. An absent block is
// skipped. An adapter delivers the first outcome the core reports and drops any later one, so a host
// block runs at most once per call. The two listeners answer synchronously on the core's thread, because
// the core waits for their answer.
//
// Thread-safe: the core may answer from any thread.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <tellovant/notification.h>
#include <tellovant/public_user.h>
#include <tellovant/referral_data.h>
#include <tellovant/types.h>

#include "ios-library/Internal/ExecutionPolicy/tellovant_error_conversion.h"
#include "ios-library/Internal/Utils/tellovant_mappers.h"
#include "ios-library/Internal/Utils/tellovant_utils.h"
#include "sdk/callback.h"
#include "sdk/completion_callback.h"
#include "sdk/invites/fetch_referral_data_callback.h"
#include "sdk/invites/invite_callback.h"
#include "sdk/pushnotifications/notification_listener.h"
#include "sdk/usermanagement/add_auth_identity_callback.h"
#include "sdk/usermanagement/on_user_changed_listener.h"

namespace tellovant::ios {

// Lets the first of several outcomes through.
class TellovantOutcomeLatch {
 public:
  // True for the first call only; later calls are logged as dropped.
  bool first();

 private:
  std::atomic<bool> taken_{false};
};

// Calls `failure` with the Error of `error` on the main thread, when there is a block.
void deliverFailure(const TellovantErrorBlock& failure, const sdk::TellovantExceptionPtr& error);

// Where a result is turned into its public form: on the thread the core answers on, or on the main
// thread just before the host's block runs.
enum class TellovantMapOn { CallingThread, MainThread };

// A core Callback<Core> whose success hands the host the result mapped to Public (the value itself when
// they are the same type).
template <class Core, class Public = Core>
class TellovantSharedCallback final : public sdk::Callback<Core> {
 public:
  using Mapper = std::function<Public(const Core&)>;

  TellovantSharedCallback(TellovantResultBlock<Public> success, TellovantErrorBlock failure, Mapper map = nullptr,
                          TellovantMapOn mapOn = TellovantMapOn::MainThread)
      : success_(std::move(success)), failure_(std::move(failure)), map_(std::move(map)), mapOn_(mapOn) {}

  static std::shared_ptr<TellovantSharedCallback> callbackWithSuccess(TellovantResultBlock<Public> success,
                                                                      TellovantErrorBlock failure) {
    return std::make_shared<TellovantSharedCallback>(std::move(success), std::move(failure));
  }

  void onSuccess(Core value) override {
    if (!latch_.first() || !TellovantUtils::isValidBlock(success_)) return;
    if constexpr (std::is_same_v<Core, Public>) {
      if (!map_) {
        runOnMainThread([success = success_, value = std::move(value)]() mutable { success(std::move(value)); });
        return;
      }
    }
    if (mapOn_ == TellovantMapOn::CallingThread) {
      runOnMainThread([success = success_, mapped = map_(value)]() mutable { success(std::move(mapped)); });
    } else {
      runOnMainThread([success = success_, map = map_, value = std::move(value)] { success(map(value)); });
    }
  }

  void onFailure(sdk::TellovantExceptionPtr error) override {
    if (latch_.first()) deliverFailure(failure_, error);
  }

 private:
  const TellovantResultBlock<Public> success_;
  const TellovantErrorBlock failure_;
  const Mapper map_;
  const TellovantMapOn mapOn_;
  TellovantOutcomeLatch latch_;
};

// The callback of an operation whose result comes back as a public object (or a list of them), mapped
// on the main thread with TellovantMappers.
class TellovantMapperCallback {
 public:
  TellovantMapperCallback() = delete;

  template <class Public>
  static auto mapTo(TellovantResultBlock<std::shared_ptr<Public>> success, TellovantErrorBlock failure) {
    using Core = std::shared_ptr<typename TellovantMapper<Public>::Core>;
    return std::make_shared<TellovantSharedCallback<Core, std::shared_ptr<Public>>>(
        std::move(success), std::move(failure), [](const Core& core) { return ios::mapTo<Public>(core); });
  }
  template <class Public>
  static auto mapListTo(TellovantResultBlock<std::vector<std::shared_ptr<Public>>> success,
                        TellovantErrorBlock failure) {
    using Core = std::vector<std::shared_ptr<typename TellovantMapper<Public>::Core>>;
    return std::make_shared<TellovantSharedCallback<Core, std::vector<std::shared_ptr<Public>>>>(
        std::move(success), std::move(failure), [](const Core& core) { return ios::mapTo<Public>(core); });
  }
};

// A public user of the core's, made on the thread the core answers on.
std::shared_ptr<sdk::Callback<std::shared_ptr<sdk::usermanagement::PublicUser>>> TellovantPublicUserCallback(
    TellovantResultBlock<std::shared_ptr<TellovantPublicUser>> success, TellovantErrorBlock failure);
// The core's users by provider user id, each made a public user on the thread the core answers on; an
// entry without a user is left out.
using TellovantPublicUsers = std::map<std::string, std::shared_ptr<TellovantPublicUser>>;
std::shared_ptr<sdk::Callback<std::unordered_map<std::string, std::shared_ptr<sdk::usermanagement::PublicUser>>>>
TellovantPublicUsersDictionaryCallback(TellovantResultBlock<TellovantPublicUsers> success, TellovantErrorBlock failure);

class TellovantCompletionCallback final : public sdk::CompletionCallback {
 public:
  TellovantCompletionCallback(TellovantBlock success, TellovantErrorBlock failure)
      : success_(std::move(success)), failure_(std::move(failure)) {}
  static std::shared_ptr<TellovantCompletionCallback> callbackWithSuccess(TellovantBlock success,
                                                                          TellovantErrorBlock failure) {
    return std::make_shared<TellovantCompletionCallback>(std::move(success), std::move(failure));
  }

  void onSuccess() override;
  void onFailure(sdk::TellovantExceptionPtr error) override;

 private:
  const TellovantBlock success_;
  const TellovantErrorBlock failure_;
  TellovantOutcomeLatch latch_;
};

// The referral data as a public snapshot, or null when there was no referral.
class TellovantFetchReferralDataCallback final : public sdk::invites::FetchReferralDataCallback {
 public:
  TellovantFetchReferralDataCallback(TellovantResultBlock<std::shared_ptr<TellovantReferralData>> success,
                                     TellovantErrorBlock failure)
      : success_(std::move(success)), failure_(std::move(failure)) {}

  void onSuccess(std::shared_ptr<sdk::invites::ReferralData> referralData) override;
  void onFailure(sdk::TellovantExceptionPtr error) override;

 private:
  const TellovantResultBlock<std::shared_ptr<TellovantReferralData>> success_;
  const TellovantErrorBlock failure_;
  TellovantOutcomeLatch latch_;
};

class TellovantInviteCallback final : public sdk::invites::InviteCallback {
 public:
  TellovantInviteCallback(TellovantBlock success, TellovantBlock cancel, TellovantErrorBlock failure)
      : success_(std::move(success)), cancel_(std::move(cancel)), failure_(std::move(failure)) {}

  void onComplete() override;
  void onCancel() override;
  // The error of any kind of failure (errorWithException).
  void onError(sdk::TellovantExceptionPtr error) override;

 private:
  const TellovantBlock success_;
  const TellovantBlock cancel_;
  const TellovantErrorBlock failure_;
  TellovantOutcomeLatch latch_;
};

class TellovantAddAuthIdentityCallback final : public sdk::usermanagement::AddAuthIdentityCallback {
 public:
  TellovantAddAuthIdentityCallback(TellovantBlock success, TellovantErrorBlock failure,
                                   TellovantResultBlock<std::shared_ptr<TellovantConflictUser>> conflict)
      : success_(std::move(success)), failure_(std::move(failure)), conflict_(std::move(conflict)) {}

  void onComplete() override;
  void onFailure(sdk::TellovantExceptionPtr error) override;
  // The user who owns the identity, made a public user on the main thread.
  void onConflict(std::shared_ptr<sdk::usermanagement::ConflictUser> conflictUser) override;

 private:
  const TellovantBlock success_;
  const TellovantErrorBlock failure_;
  const TellovantResultBlock<std::shared_ptr<TellovantConflictUser>> conflict_;
  TellovantOutcomeLatch latch_;
};

// Answers the core with the host handler's answer for the public copy of the notification; false
// without a handler.
class TellovantNotificationListener final : public sdk::pushnotifications::NotificationListener {
 public:
  explicit TellovantNotificationListener(TellovantNotificationHandler block) : block_(std::move(block)) {}
  bool onNotificationReceived(const std::shared_ptr<sdk::pushnotifications::Notification>& notification,
                              bool wasClicked) override;

 private:
  const TellovantNotificationHandler block_;
};

// Calls the handler, when there is one, on the thread the core signals on (the main thread).
class TellovantUserChangedListener final : public sdk::usermanagement::OnUserChangedListener {
 public:
  explicit TellovantUserChangedListener(TellovantBlock handler) : handler_(std::move(handler)) {}
  void onUserChanged() override;

 private:
  const TellovantBlock handler_;
};

}  // namespace tellovant::ios
