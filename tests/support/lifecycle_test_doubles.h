// Doubles for tests of the SDK's life cycle: an analytics dispatcher and queue that count what they are
// asked, a timestamp calculator whose clock the test sets, and a communication layer that plays the
// server's part of an initialisation (authentication and the invite channel list), able to fail with
// given codes, to hold the authentication until the test releases it, and to count the calls.
// Thread-safe.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/error_code.h"
#include "sdk/internal/analytics/analytics_dispatcher.h"
#include "sdk/internal/analytics/analytics_queue_component.h"
#include "sdk/internal/analytics/timestamp_calculator.h"
#include "sdk/internal/core/application_info.h"
#include "sdk/internal/core/media_upload_settings.h"
#include "sdk/invites/invite_channels_descriptor.h"
#include "sdk/invites/referral_data.h"
#include "sdk/pushnotifications/push_notifications_config.h"
#include "sdk/tellovant_exception.h"
#include "sdk/usermanagement/auth_request.h"
#include "sdk/usermanagement/auth_response.h"
#include "sdk/usermanagement/private_user.h"
#include "tests/support/stub_communication_layer.h"

namespace tellovant::test_support {

class CountingAnalyticsDispatcher final : public sdk::internal::analytics::AnalyticsDispatcher {
 public:
  void setUpDispatchPeriod(int64_t) override {}
  void startDispatching() override {
    ++starts;
    dispatching = true;
  }
  void stopDispatching() override {
    ++stops;
    dispatching = false;
  }
  std::atomic<int> starts{0};
  std::atomic<int> stops{0};
  std::atomic<bool> dispatching{false};
};

// Keeps the events in memory and counts the writes to storage asked for with flush.
class CountingAnalyticsQueue final : public sdk::internal::analytics::AnalyticsQueueComponent {
 public:
  using EventPtr = sdk::internal::analytics::AnalyticsEventPtr;
  using EventList = sdk::internal::analytics::AnalyticsEventList;

  void queueEvent(EventPtr event) override {
    std::lock_guard guard(lock_);
    if (event) events_.push_back(std::move(event));
  }
  void queueEventList(const EventList& events) override {
    for (const auto& event : events) queueEvent(event);
  }
  void dequeueEvent(const EventPtr& event) override { dequeueEvents({event}); }
  void dequeueEvents(const EventList& events) override {
    std::lock_guard guard(lock_);
    for (const auto& event : events) std::erase(events_, event);
  }
  int32_t getQueueSize() override {
    std::lock_guard guard(lock_);
    return static_cast<int32_t>(events_.size());
  }
  EventList getQueuedEvents() override {
    std::lock_guard guard(lock_);
    return events_;
  }
  void clearQueue() override {
    std::lock_guard guard(lock_);
    events_.clear();
  }
  void flush() override { ++flushes; }

  std::atomic<int> flushes{0};

 private:
  std::mutex lock_;
  EventList events_;
};

// Both timestamps are `now`, in seconds.
class SettableTimestampCalculator final : public sdk::internal::analytics::TimestampCalculator {
 public:
  int64_t calculateEventTimestamp() override { return now; }
  int64_t calculateLocalTimestamp() override { return now; }
  std::atomic<int64_t> now{1'700'000'000};
};

// The server of an initialisation: each authentication answers a new session and, without credentials,
// a new user "100<n>" with the password "secret-<n>"; with credentials, that same user. The channel list
// is empty and an app open finds no referral. `failures` are answered first, one per call of the
// operation named, as TellovantException of the given code.
class InitStubLayer : public StubCommunicationLayer {
 public:
  struct Failure {
    std::string operation;  // "authenticateSdk", "getInviteChannels" or "processAppOpen"
    int32_t code;
  };

  Observable<std::shared_ptr<sdk::usermanagement::AuthResponse>> authenticateSdk(
      std::shared_ptr<sdk::usermanagement::AuthRequest> request) override {
    using Result = std::shared_ptr<sdk::usermanagement::AuthResponse>;
    return Observable<Result>::create([this, request](const auto& subscriber) {
      awaitRelease();
      const int call = ++authentications;
      if (auto failure = takeFailure("authenticateSdk")) {
        subscriber->onError(failure);
        return;
      }
      {
        std::lock_guard guard(lock_);
        requests_.push_back(request);
      }
      subscriber->onNext(answer(call, request));
      subscriber->onCompleted();
    });
  }

  Observable<std::shared_ptr<sdk::invites::InviteChannelsDescriptor>> getInviteChannels() override {
    using Result = std::shared_ptr<sdk::invites::InviteChannelsDescriptor>;
    return Observable<Result>::create([this](const auto& subscriber) {
      ++channelLists;
      if (auto failure = takeFailure("getInviteChannels")) {
        subscriber->onError(failure);
        return;
      }
      subscriber->onNext(std::make_shared<sdk::invites::InviteChannelsDescriptor>(
          nullptr, sdk::invites::InviteChannelsDescriptor::Channels{}));
      subscriber->onCompleted();
    });
  }

  Observable<std::shared_ptr<sdk::invites::ReferralData>> processAppOpen(
      std::shared_ptr<sdk::internal::core::Fingerprint>, bool isNewInstall, const sdk::invites::ReferrersBySource&,
      std::shared_ptr<const std::unordered_map<std::string, std::string>>) override {
    using Result = std::shared_ptr<sdk::invites::ReferralData>;
    return Observable<Result>::create([this, isNewInstall](const auto& subscriber) {
      ++appOpens;
      newInstall = isNewInstall;
      if (auto failure = takeFailure("processAppOpen")) {
        subscriber->onError(failure);
        return;
      }
      if (appOpenEndsEmpty) {
        subscriber->onCompleted();
        return;
      }
      subscriber->onNext(nullptr);
      subscriber->onCompleted();
    });
  }

  void failWith(std::vector<Failure> failures) {
    std::lock_guard guard(lock_);
    failures_.assign(failures.begin(), failures.end());
  }
  // Authentications wait in their call until release().
  void hold() {
    std::lock_guard guard(lock_);
    held_ = true;
  }
  void release() {
    std::lock_guard guard(lock_);
    held_ = false;
    changed_.notify_all();
  }
  // Waits until an authentication is waiting for release (or 10 s passed).
  bool awaitHeldCall() {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, std::chrono::seconds(10), [&] { return waiting_ > 0; });
  }
  // The authentication requests that were answered, in order.
  std::vector<std::shared_ptr<sdk::usermanagement::AuthRequest>> requests() const {
    std::lock_guard guard(lock_);
    return requests_;
  }

  // The application info of every answer carries "track_purchases" with this value.
  std::atomic<bool> trackPurchases{false};
  std::atomic<int> authentications{0};
  std::atomic<int> channelLists{0};
  std::atomic<int> appOpens{0};
  std::atomic<bool> newInstall{false};  // as the last app open told it
  // App opens end without an answer, as a broken exchange could.
  std::atomic<bool> appOpenEndsEmpty{false};

 private:
  std::shared_ptr<sdk::usermanagement::AuthResponse> answer(int call,
                                                            const std::shared_ptr<sdk::usermanagement::AuthRequest>& request) {
    auto response = std::make_shared<sdk::usermanagement::AuthResponse>();
    response->setSessionId("session-" + std::to_string(call));
    response->setServerTime(1'700'000'000);
    const bool known = request && request->getUserId().has_value();
    response->setPrivateUser(sdk::usermanagement::PrivateUser::Builder(known ? request->getUserId()
                                                                              : "100" + std::to_string(call))
                                 .setPassword(known ? request->getPassword() : "secret-" + std::to_string(call))
                                 .build());
    response->setApplicationInfo(std::make_shared<sdk::internal::core::ApplicationInfo>(
        std::string("App"), std::nullopt,
        sdk::internal::core::ApplicationInfo::Properties{{"track_purchases", trackPurchases ? "true" : "false"}}));
    response->setPushNotificationsConfigs(std::make_shared<sdk::pushnotifications::PushNotificationsConfig>(false, ""));
    return response;
  }
  std::exception_ptr takeFailure(const std::string& operation) {
    std::lock_guard guard(lock_);
    if (failures_.empty() || failures_.front().operation != operation) return nullptr;
    const int32_t code = failures_.front().code;
    failures_.pop_front();
    return std::make_exception_ptr(sdk::TellovantException(code, operation + " failed"));
  }
  void awaitRelease() {
    std::unique_lock guard(lock_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(guard, [&] { return !held_; });
    --waiting_;
  }

  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Failure> failures_;
  bool held_ = false;
  int waiting_ = 0;
  std::vector<std::shared_ptr<sdk::usermanagement::AuthRequest>> requests_;
};

}  // namespace tellovant::test_support
