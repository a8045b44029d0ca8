/*
 * Routes a referrer by session state and source, and reports how that went to a callback.
 * storeReferrer wraps the callback, then persists the parameters, starts a deep link's request or
 * tracks an event. Persisting and tracking finish within the call and share the onSuccess at its
 * end, whereas a deep link's outcome is left to its use case. An exception from any of the three
 * paths is converted and becomes onFailure.
 */
#include "sdk/invites/referrer_store.h"

#include <atomic>
#include <exception>
#include <optional>
#include <utility>

#include "sdk/internal/analytics/analytics_event_details.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/exception/tellovant_exception_adapter.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/invites/persisted_referrers.h"
#include "sdk/invites/referrer_parameters.h"
#include "sdk/invites/track_invite_link_click_use_case.h"

namespace tellovant::sdk::invites {

namespace {

using internal::analytics::AnalyticsEventDetails;
using internal::core::exception::NullPointerException;

// A missing key gives nullopt, while a key stored with empty text gives that empty text.
std::optional<std::string> urlOf(const ReferrerStore::Parameters& parameters) {
  const auto found = parameters.find(std::string(ReferrerParameters::SOURCE_URL));
  if (found == parameters.end()) return std::nullopt;
  return found->second;
}

// Fills in for the absent callback in the two-argument storeReferrer, so that the full overload
// can insist on having one.
class NoOneToTell final : public CompletionCallback {
 public:
  void onSuccess() override {}
  void onFailure(TellovantExceptionPtr) override {}
};

// Passes on the first outcome only, so that a failure to start the link's request and an outcome the
// request already delivered never both reach the caller.
class AnswerOnce final : public CompletionCallback {
 public:
  explicit AnswerOnce(std::shared_ptr<CompletionCallback> callback) : callback_(std::move(callback)) {}
  void onSuccess() override {
    // exchange returns the previous value: the first outcome sees false and is passed on, a later
    // one sees true and is dropped. Both methods share the flag, and it is atomic because outcomes
    // may arrive on different threads.
    if (!answered_.exchange(true)) callback_->onSuccess();
  }
  void onFailure(TellovantExceptionPtr error) override {
    if (!answered_.exchange(true)) callback_->onFailure(std::move(error));
  }

 private:
  const std::shared_ptr<CompletionCallback> callback_;
  std::atomic<bool> answered_{false};
};

}  // namespace

ReferrerStore::ReferrerStore(std::shared_ptr<internal::core::SessionStateChecker> sessionStateChecker,
                             std::shared_ptr<internal::analytics::AnalyticsEventTracker> analyticsEventTracker,
                             std::shared_ptr<internal::core::LocalStorage> localStorage,
                             std::shared_ptr<internal::analytics::TimestampCalculator> timestampCalculator)
    : sessionStateChecker_(std::move(sessionStateChecker)),
      analyticsEventTracker_(std::move(analyticsEventTracker)),
      localStorage_(std::move(localStorage)),
      timestampCalculator_(std::move(timestampCalculator)) {
  // The checks read the members because the constructor's parameters are already moved from.
  if (!sessionStateChecker_) throw NullPointerException(std::string("sessionStateChecker"));
  if (!analyticsEventTracker_) throw NullPointerException(std::string("analyticsEventTracker"));
  if (!localStorage_) throw NullPointerException(std::string("localStorage"));
  if (!timestampCalculator_) throw NullPointerException(std::string("timestampCalculator"));
}

void ReferrerStore::storeReferrer(ReferrerSource source, Parameters parameters,
                                  std::shared_ptr<CompletionCallback> callback) {
  // Thrown to the caller, outside the try, since there is no callback that could take the failure.
  if (!callback) throw NullPointerException(std::string("callback"));
  // Wrapped before the try, so that the use case and the catch block answer through the same flag.
  callback = std::make_shared<AnswerOnce>(std::move(callback));
  try {
    if (!sessionStateChecker_->isInitialized()) {
      PersistedReferrers::write(*localStorage_, source, parameters);
    } else if (source == ReferrerSource::DEEP_LINK) {
      // The callback stays ours too: the request may fail to start (storage, injection).
      internal::core::component::InjectorClass::create<TrackInviteLinkClickUseCase>()->execute(urlOf(parameters),
                                                                                               callback);
      // Skips the onSuccess below: at this point the request has been started, and its result is
      // not yet known.
      return;
    } else {
      trackReferrerAfterInit(source, parameters);
    }
  } catch (...) {
    callback->onFailure(internal::core::exception::TellovantExceptionAdapter::upgradeToTellovantException(
        std::current_exception()));
    return;
  }
  // Stands outside the try, so an exception thrown by the callback's own onSuccess goes to the
  // caller and is not taken for a failure to store.
  callback->onSuccess();
}

void ReferrerStore::storeReferrer(ReferrerSource source, Parameters parameters) {
  storeReferrer(source, std::move(parameters), std::make_shared<NoOneToTell>());
}

void ReferrerStore::trackReferrerAfterInit(ReferrerSource source, const Parameters& parameters) {
  using Properties = AnalyticsEventDetails::Properties;
  const int64_t since = localStorage_->getLong(internal::core::LocalStorageKey::APPLICATION_DID_BECOME_ACTIVE_EVENT_TIMESTAMP);
  // The time from the stored timestamp to now: with 1000 stored and 4500 calculated, DURATION is
  // sent as the text "3500".
  const int64_t duration = timestampCalculator_->calculateLocalTimestamp() - since;
  auto properties = std::make_shared<internal::analytics::AnalyticsEvent::Properties>();
  properties->emplace(Properties::SOURCE, std::string(source.name()));
  // Without a SOURCE_URL among the parameters, an empty optional is passed here and the event is
  // tracked all the same.
  properties->emplace(Properties::CONTENT, urlOf(parameters));
  properties->emplace(Properties::DURATION, std::to_string(duration));
  analyticsEventTracker_->trackAnalyticsEvent(std::string(AnalyticsEventDetails::Name::INSTALL_REFERRER_RECEIVED_AFTER_INIT),
                                              std::move(properties));
}

}  // namespace tellovant::sdk::invites
