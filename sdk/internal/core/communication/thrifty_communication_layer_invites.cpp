// The invite operations of ThriftyCommunicationLayer.
#include "sdk/internal/core/communication/thrifty_communication_layer.h"

#include <utility>

#include "sdk/internal/core/communication/thrifty_call_pipeline.h"
#include "sdk/invites/thrifty_invites_converter.h"

namespace tellovant::sdk::internal::core::communication {

using namespace pipeline;
using invites::ThriftyInvitesConverter;

namespace {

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

}  // namespace

ThriftyCommunicationLayer::Observable<std::shared_ptr<invites::InviteChannelsDescriptor>>
ThriftyCommunicationLayer::getInviteChannels() {
  return makeCall(Call<thrifty::THInviteProviders>::to(ThriftyMethods::GET_INVITE_CHANNELS)
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::getInviteProviders))
                      .map(newMapper<InviteChannelsMapper>()));
}

ThriftyCommunicationLayer::Observable<std::shared_ptr<invites::InviteLinkDescriptor>>
ThriftyCommunicationLayer::createInviteUrl(OptionalText channelId, std::shared_ptr<const invites::LinkParams> linkParams) {
  auto request = std::make_shared<thrifty::THCreateTokenRequest>();
  request->providerId = std::move(channelId);
  if (linkParams) request->linkParams = linkParams->getStringValues();
  auto wire = std::shared_ptr<const thrifty::THCreateTokenRequest>(std::move(request));
  return makeCall(Call<thrifty::THCreateTokenResponse>::to(ThriftyMethods::CREATE_INVITE_URL)
                      .with(Params::pair("request", wire))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::createInviteUrl, wire))
                      .map(newMapper<InviteLinkMapper>()));
}

}  // namespace tellovant::sdk::internal::core::communication
