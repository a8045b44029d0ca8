// Decodes arbitrary bytes as the reply to a service call: the message header (strict or not, its
// sequence id, type and name) and the result struct, through the service client itself. The first
// byte picks the call, the rest is the reply body the transport hands back. Decoding may fail only
// with the errors the client documents: the server's THErrors, the Thrift runtime's errors, or
// IllegalArgumentException for a negative container size. Feed posts then go through the feed's
// converter, which may refuse a record with NullPointerException.
#include <thrift/Thrift.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/activities/activities_thrifty_converter.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/network/exchange_transport.h"
#include "sdk/internal/generated/thrifty/olvex_sync_client.h"

using namespace tellovant::sdk::internal::generated::thrifty;

namespace {

// Answers every request with the fuzzer's bytes.
class CannedReply final : public tellovant::sdk::internal::core::network::ExchangeTransport {
 public:
  CannedReply(const uint8_t* data, size_t size) : data_(data), size_(size) {}

 protected:
  void exchange(const std::string&) override { write(data_, static_cast<uint32_t>(size_)); }

 private:
  const uint8_t* data_;
  size_t size_;
};

const std::vector<std::function<void(OlvexSync&)>>& calls() {
  static const std::vector<std::function<void(OlvexSync&)>> all = {
      [](OlvexSync& c) { c.echo("hi"); },
      [](OlvexSync& c) { c.getFriendsCount("s"); },
      [](OlvexSync& c) { c.isFriend("s", "u"); },
      [](OlvexSync& c) { c.findTags("s", THTagsQuery{}); },
      [](OlvexSync& c) { c.getPublicUsersByIdentity("s", "facebook", std::vector<std::string>{"f"}); },
      [](OlvexSync& c) { c.authenticateSdk(THSdkAuthRequest{}); },
      [](OlvexSync& c) {
        for (const THActivityPost& post : c.getActivities("s", "feed", THActivitiesQuery{})) {
          tellovant::sdk::activities::ActivitiesThriftyConverter::convert(post);
        }
      },
      [](OlvexSync& c) { c.getInviteProviders("s"); },
      [](OlvexSync& c) { c.processAppOpen("s", THProcessAppOpenRequest{}); },
      [](OlvexSync& c) { c.getSuggestedFriends("s", 0, 10); },
      [](OlvexSync& c) { c.getNotificationsList("s", THNotificationsQuery{}); },
      [](OlvexSync& c) { c.validateIAP("s", "r", "", ""); },
  };
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto& call = calls()[data[0] % calls().size()];
  auto transport = std::make_shared<CannedReply>(data + 1, size - 1);
  OlvexSyncClient client(std::make_shared<OlvexSyncClient::Protocol>(transport, 0, 0, false, false));
  try {
    call(client);
  } catch (const THErrors&) {
  } catch (const apache::thrift::TException&) {
  } catch (const tellovant::sdk::internal::core::exception::IllegalArgumentException&) {
  } catch (const tellovant::sdk::internal::core::exception::NullPointerException&) {
  }
  return 0;
}
