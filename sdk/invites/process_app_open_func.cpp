/*
 * Collects one set of referrers per source, sends them with the fingerprint and flags, and cleans
 * up storage according to the outcome. While collecting, call records in a ReadReferrers object
 * the exact text found under each key. The success and no-match handlers share that object and use
 * it to remove those texts, while other errors leave storage alone. Reading has to come before
 * sending, as the removal relies on the texts seen then.
 */
#include "sdk/invites/process_app_open_func.h"

#include <array>
#include <exception>
#include <utility>

#include "sdk/error_code.h"
#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/exception/tellovant_exception_adapter.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/invites/persisted_referrers.h"
#include "sdk/invites/referrer_parameters.h"

namespace tellovant::sdk::invites {

namespace {

using internal::core::component::requireInjected;
using internal::functional::reactive::Observable;
using Result = std::shared_ptr<ReferralData>;

internal::core::log::Log& logger() {
  return internal::core::log::TvLog::of<ProcessAppOpenFunc>();
}

// The persisted texts a request read, removed once the server has answered it.
class ReadReferrers {
 public:
  explicit ReadReferrers(std::shared_ptr<internal::core::LocalStorage> storage) : storage_(std::move(storage)) {}

  // A source whose key held nothing leaves its slot absent, and removeIfUnchanged skips it later.
  void remember(ReferrerSource source, std::optional<std::string> text) { texts_.at(index(source)) = std::move(text); }

  // In the order deep link, Facebook, Google Play.
  void forget() const {
    for (const auto source : {ReferrerSource::DEEP_LINK, ReferrerSource::FACEBOOK, ReferrerSource::GOOGLE_PLAY}) {
      PersistedReferrers::removeIfUnchanged(*storage_, source, texts_.at(index(source)));
    }
  }

 private:
  // The ordinal picks the slot in texts_, so a further source needs a larger array; `at` throws on
  // an ordinal beyond it.
  static size_t index(ReferrerSource source) { return static_cast<size_t>(source.ordinal()); }

  const std::shared_ptr<internal::core::LocalStorage> storage_;
  std::array<std::optional<std::string>, 3> texts_;
};

}  // namespace

Observable<Result> ProcessAppOpenFunc::call() {
  auto& communication = requireInjected(communicationLayer_, "communicationLayer");
  auto& storage = requireInjected(localStorage_, "localStorage");
  // Shared by both handlers below. They capture neither this object nor its members, and the
  // storage is co-owned, so the removal still works if this object is gone by the time the answer
  // comes.
  auto read = std::make_shared<ReadReferrers>(localStorage_);
  ReferrersBySource referrers;
  for (const auto source : {ReferrerSource::FACEBOOK, ReferrerSource::GOOGLE_PLAY, ReferrerSource::DEEP_LINK}) {
    if (source == ReferrerSource::DEEP_LINK && deepLinkUrl_) {
      referrers[source] = {{std::string(ReferrerParameters::SOURCE_URL), *deepLinkUrl_}};
      // The stored link is not sent, but its text is remembered so that an answer clears it too;
      // otherwise a later request without a link would send this older one.
      read->remember(source, storage.getString(PersistedReferrers::keyOf(source)));
      continue;
    }
    auto stored = PersistedReferrers::read(storage, source);
    referrers[source] = std::move(stored.parameters);
    read->remember(source, std::move(stored.text));
  }

  std::shared_ptr<const DeviceInfo> deviceInfo = deviceInfo_;
  // Both flags must hold: a new install that is not at its first app open is sent as false.
  return communication.processAppOpen(fingerprint_, isNewInstall_ && isFirstAppOpen_, referrers, std::move(deviceInfo))
      .map([read](Result referralData) {
        logger().debug("Referral data found: %s", referralData);
        read->forget();
        return referralData;
      })
      .onErrorResumeNext([read](std::exception_ptr error) {
        // Errors may arrive in different types, so the code is read from the converted exception,
        // while the original error is the one passed on.
        const auto upgraded = internal::core::exception::TellovantExceptionAdapter::upgradeToTellovantException(error);
        if (upgraded->getErrorCode() != ErrorCode::NO_REFERRER_MATCH) return Observable<Result>::error(std::move(error));
        logger().debug("No referral data was found.");
        read->forget();
        // The null result lets subscribers take a missing match as a normal value rather than an
        // error.
        return Observable<Result>::just(nullptr);
      });
}

}  // namespace tellovant::sdk::invites
