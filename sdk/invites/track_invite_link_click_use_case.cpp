/*
 * Builds a stream that sends one app-open request for the link and stores its answer in the app
 * repo, then leaves running it and reporting to the base class. The launch flags are read before
 * the stream exists, so the request carries their values as of the call.
 */
#include "sdk/invites/track_invite_link_click_use_case.h"

#include <utility>

#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/util/check.h"
#include "sdk/internal/util/sdk_utils.h"
#include "sdk/invites/process_app_open_func.h"

namespace tellovant::sdk::invites {

using internal::core::component::InjectorClass;
using internal::core::component::requireInjected;
using internal::functional::Void;
using internal::functional::reactive::Observable;

void TrackInviteLinkClickUseCase::execute(std::optional<std::string> link, std::shared_ptr<CompletionCallback> callback) {
  // Checked first, so that a refused call does not record the first app open.
  internal::core::util::Check::Argument::is(callback != nullptr,
                                            "Can not execute TrackInviteLinkClickUseCase with null callback");
  const bool isNewInstall = requireInjected(superProperties_, "superProperties").isNewInstall();
  const bool isFirstAppOpen = internal::util::SdkUtils::isFirstAppOpen(localStorage_);
  auto processAppOpen = InjectorClass::create<ProcessAppOpenFunc>(std::move(link), isFirstAppOpen, isNewInstall);
  // The lambda below holds its own reference to the repo instead of capturing this, so storing the
  // answer does not depend on the use case still existing. Checking it here raises a missing repo
  // to the caller, not inside the stream.
  auto repo = invitesAppRepo_;
  requireInjected(repo, "invitesAppRepo");
  auto stream = Observable<Void>::just(Void{})
                    .flatMap(std::move(processAppOpen))
                    .map([repo](std::shared_ptr<ReferralData> referralData) {
                      repo->setReferralData(std::move(referralData));
                      return Void{};
                    });
  AsyncUseCase::execute(stream, std::move(callback));
}

}  // namespace tellovant::sdk::invites
