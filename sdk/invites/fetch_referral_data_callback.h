// How a request for the current referral data is answered (ReferralDataFetcher): exactly one call of
// one of the two methods. The host-facing implementation posts the outcome to the main thread.
#pragma once

#include <memory>

#include "sdk/invites/referral_data.h"
#include "sdk/tellovant_exception.h"

namespace tellovant::sdk::invites {

class FetchReferralDataCallback {
 public:
  virtual ~FetchReferralDataCallback() = default;
  // The current referral data; null when no referral is known.
  virtual void onSuccess(std::shared_ptr<ReferralData> referralData) = 0;
  virtual void onFailure(TellovantExceptionPtr error) = 0;
};

}  // namespace tellovant::sdk::invites
