// The invite and referral operations of ThriftyCommunicationLayer.
#include "sdk/internal/core/communication/thrifty_communication_layer.h"

#include <utility>

#include "sdk/internal/core/communication/thrifty_call_pipeline.h"
#include "sdk/invites/thrifty_invites_converter.h"

namespace tellovant::sdk::internal::core::communication {

using namespace pipeline;
using invites::ThriftyInvitesConverter;

namespace {

// The mappers in this file hold no state; each passes one reply to the invites converter, and the
// choice of converter function depends on the reply's type.
class InviteChannelsMapper final
    : public functional::Func1<thrifty::THInviteProviders, std::shared_ptr<invites::InviteChannelsDescriptor>> {
 public:
  std::shared_ptr<invites::InviteChannelsDescriptor> call(thrifty::THInviteProviders reply) override {
    return ThriftyInvitesConverter::convert(reply);
  }
};

class InviteLinkMapper final
    : public functional::Func1<thrifty::THCreateTokenResponse, std::shared_ptr<invites::InviteLinkDescriptor>> {
 public:
  std::shared_ptr<invites::InviteLinkDescriptor> call(thrifty::THCreateTokenResponse reply) override {
    return ThriftyInvitesConverter::convert(reply);
  }
};

// The converter takes an optional record, so the reply is wrapped before the call. A reply that
// reaches this mapper is present, so the optional is never empty here.
class ReferralDataMapper final : public functional::Func1<thrifty::THTokenInfo, std::shared_ptr<invites::ReferralData>> {
 public:
  std::shared_ptr<invites::ReferralData> call(thrifty::THTokenInfo reply) override {
    return ThriftyInvitesConverter::convert(std::optional(std::move(reply)));
  }
};

// The wire record is the general THPublicUser, the one PublicUserMapper also takes, so the
// converter function is named for its result, a ReferredUser.
class ReferredUserMapper final : public functional::Func1<thrifty::THPublicUser, std::shared_ptr<invites::ReferredUser>> {
 public:
  std::shared_ptr<invites::ReferredUser> call(thrifty::THPublicUser reply) override {
    return ThriftyInvitesConverter::convertReferredUser(reply);
  }
};

}  // namespace

// There are no parameters to log, so the description has no with step; the session id is the
// server function's only argument. The log name speaks of channels, the server function of
// providers.
ThriftyCommunicationLayer::Observable<std::shared_ptr<invites::InviteChannelsDescriptor>>
ThriftyCommunicationLayer::getInviteChannels() {
  return makeCall(Call<thrifty::THInviteProviders>::to(ThriftyMethods::GET_INVITE_CHANNELS)
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::getInviteProviders))
                      .map(newMapper<InviteChannelsMapper>()));
}

ThriftyCommunicationLayer::Observable<std::shared_ptr<invites::InviteLinkDescriptor>>
ThriftyCommunicationLayer::createInviteUrl(OptionalText channelId, std::shared_ptr<const invites::LinkParams> linkParams) {
  auto request = std::make_shared<thrifty::THCreateTokenRequest>();
  // The channel id travels as the request's providerId, unchecked.
  request->providerId = std::move(channelId);
  // Without link parameters the field keeps its default value, and the call still goes out.
  if (linkParams) request->linkParams = linkParams->getStringValues();
  // The request is complete at this point. Moving it into a pointer to const leaves `request`
  // null, so the log and the body share a record that can't be changed between attempts.
  auto wire = std::shared_ptr<const thrifty::THCreateTokenRequest>(std::move(request));
  return makeCall(Call<thrifty::THCreateTokenResponse>::to(ThriftyMethods::CREATE_INVITE_URL)
                      .with(Params::pair("request", wire))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::createInviteUrl, wire))
                      .map(newMapper<InviteLinkMapper>()));
}

// Gathers its four inputs into one request record before the lazy call is made. The referrers come
// by reference and are converted here, so the stream doesn't depend on the caller's map after the
// method returns.
ThriftyCommunicationLayer::Observable<std::shared_ptr<invites::ReferralData>> ThriftyCommunicationLayer::processAppOpen(
    std::shared_ptr<Fingerprint> fingerprint, bool isNewInstall, const invites::ReferrersBySource& referrers,
    std::shared_ptr<const std::unordered_map<std::string, std::string>> deviceInfo) {
  auto request = std::make_shared<thrifty::THProcessAppOpenRequest>();
  request->fingerprint = ThriftyInvitesConverter::convert(fingerprint);
  request->isNewInstall = isNewInstall;
  request->referrerData = ThriftyInvitesConverter::convert(referrers);
  // Copies the caller's map into the request; when there is none, the field keeps its default.
  if (deviceInfo) request->deviceInfo = *deviceInfo;
  auto wire = std::shared_ptr<const thrifty::THProcessAppOpenRequest>(std::move(request));
  // Kept in a variable because silentErrorIf is applied to the finished description as a separate
  // step, before makeCall reads it.
  auto call = Call<thrifty::THTokenInfo>::to(ThriftyMethods::PROCESS_APP_OPEN)
                  .with(Params::pair("appOpenRequest", wire))
                  .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::answerProcessAppOpen, wire))
                  .map(newMapper<ReferralDataMapper>());
  call.silentErrorIf(isNoReferrerMatch());  // after the mapper, which starts a new description
  return makeCall(call);
}

// Like getInviteChannels it has nothing to log or send beyond the session id, but the reply is a
// list, so the mapper is applied to each user.
ThriftyCommunicationLayer::Observable<ThriftyCommunicationLayer::List<invites::ReferredUser>>
ThriftyCommunicationLayer::getReferredUsers() {
  return makeCall(Call<std::vector<thrifty::THPublicUser>>::to(ThriftyMethods::GET_REFERRED_USERS)
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::getReferredUsers))
                      .map(newListMapper<ReferredUserMapper>()));
}

}  // namespace tellovant::sdk::internal::core::communication
