// The app-open request: sends the device's fingerprint, the new-install flag (new install and first app
// open) and the referrers by source, and emits the referral data of the server's answer, or null when
// the server found no referral (its no-match answer, code 102, is no error). The referrers are the
// persisted ones (PersistedReferrers), read when call runs, except the deep link when one is given: then
// the request carries that link alone under DEEP_LINK. Every source has an entry, empty when there is
// nothing. After an answer, match or no match, each persisted referrer that was read (and a persisted
// deep link passed over for the given one) is removed, unless it was replaced meanwhile; after any
// other error they all stay for the next request, and the error passes on unchanged.
//
// The start-up chain and TrackInviteLinkClickUseCase make one per request with InjectorClass::create.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "sdk/internal/core/communication/communication_layer.h"
#include "sdk/internal/core/component/component_keys.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/fingerprint.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/internal/functional/reactive/observable.h"
#include "sdk/invites/referral_data.h"

namespace tellovant::sdk::invites {

class ProcessAppOpenFunc
    : public internal::functional::Func<internal::functional::reactive::Observable<std::shared_ptr<ReferralData>>> {
 public:
  using DeviceInfo = std::unordered_map<std::string, std::string>;

  // `deepLinkUrl` absent: the persisted deep link is sent instead.
  ProcessAppOpenFunc(std::optional<std::string> deepLinkUrl, bool isFirstAppOpen, bool isNewInstall)
      : deepLinkUrl_(std::move(deepLinkUrl)), isFirstAppOpen_(isFirstAppOpen), isNewInstall_(isNewInstall) {}

  static auto injection() {
    using namespace internal::core::component;
    return describe<ProcessAppOpenFunc>()
        .inject(&ProcessAppOpenFunc::communicationLayer_)
        .inject(&ProcessAppOpenFunc::fingerprint_)
        .inject(&ProcessAppOpenFunc::localStorage_)
        .inject(&ProcessAppOpenFunc::deviceInfo_, Name(std::string(ComponentKeys::DEVICE_INFO)), Optional());
  }

  // Reads the persisted referrers and describes the request now; a parameter that can not be converted
  // raises here. The stream sends the request when subscribed.
  internal::functional::reactive::Observable<std::shared_ptr<ReferralData>> call() override;

 private:
  const std::optional<std::string> deepLinkUrl_;
  const bool isFirstAppOpen_;
  const bool isNewInstall_;
  std::shared_ptr<internal::core::communication::CommunicationLayer> communicationLayer_;  // injected
  std::shared_ptr<internal::core::Fingerprint> fingerprint_;                               // injected
  std::shared_ptr<internal::core::LocalStorage> localStorage_;                             // injected
  std::shared_ptr<DeviceInfo> deviceInfo_;                                                 // injected, optional
};

}  // namespace tellovant::sdk::invites
