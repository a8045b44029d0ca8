// Reads every wire record, and the top-level containers of replies, from arbitrary bytes: the first
// byte picks the type, the rest is the encoding. A read may fail only with the codec's documented
// errors; a value that reads must write and read back to an equal value (a record also with the same
// hash) and print.
#include <thrift/Thrift.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/protocol/TProtocolException.h>
#include <thrift/transport/TBufferTransports.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/generated/thrifty/th_activities_query.h"
#include "sdk/internal/generated/thrifty/th_activity_post.h"
#include "sdk/internal/generated/thrifty/th_activity_post_content.h"
#include "sdk/internal/generated/thrifty/th_analytics_base_event.h"
#include "sdk/internal/generated/thrifty/th_analytics_event.h"
#include "sdk/internal/generated/thrifty/th_app_platform_properties.h"
#include "sdk/internal/generated/thrifty/th_application_info.h"
#include "sdk/internal/generated/thrifty/th_banned_public_user.h"
#include "sdk/internal/generated/thrifty/th_button.h"
#include "sdk/internal/generated/thrifty/th_content.h"
#include "sdk/internal/generated/thrifty/th_create_token_request.h"
#include "sdk/internal/generated/thrifty/th_create_token_response.h"
#include "sdk/internal/generated/thrifty/th_custom_notification.h"
#include "sdk/internal/generated/thrifty/th_error.h"
#include "sdk/internal/generated/thrifty/th_errors.h"
#include "sdk/internal/generated/thrifty/th_fingerprint.h"
#include "sdk/internal/generated/thrifty/th_identity.h"
#include "sdk/internal/generated/thrifty/th_invite_content.h"
#include "sdk/internal/generated/thrifty/th_invite_properties.h"
#include "sdk/internal/generated/thrifty/th_invite_provider.h"
#include "sdk/internal/generated/thrifty/th_invite_providers.h"
#include "sdk/internal/generated/thrifty/th_list_notifications_texts_query.h"
#include "sdk/internal/generated/thrifty/th_mention.h"
#include "sdk/internal/generated/thrifty/th_notification.h"
#include "sdk/internal/generated/thrifty/th_notifications_query.h"
#include "sdk/internal/generated/thrifty/th_notifications_set_status_params.h"
#include "sdk/internal/generated/thrifty/th_notifications_summary.h"
#include "sdk/internal/generated/thrifty/th_post_author.h"
#include "sdk/internal/generated/thrifty/th_private_user.h"
#include "sdk/internal/generated/thrifty/th_process_app_open_request.h"
#include "sdk/internal/generated/thrifty/th_public_user.h"
#include "sdk/internal/generated/thrifty/th_push_target.h"
#include "sdk/internal/generated/thrifty/th_receipt.h"
#include "sdk/internal/generated/thrifty/th_receipt_item.h"
#include "sdk/internal/generated/thrifty/th_receipt_old.h"
#include "sdk/internal/generated/thrifty/th_reported_activity_post.h"
#include "sdk/internal/generated/thrifty/th_sdk_auth_request.h"
#include "sdk/internal/generated/thrifty/th_sdk_auth_response.h"
#include "sdk/internal/generated/thrifty/th_suggested_friend.h"
#include "sdk/internal/generated/thrifty/th_super_properties.h"
#include "sdk/internal/generated/thrifty/th_tags_query.h"
#include "sdk/internal/generated/thrifty/th_token_info.h"
#include "sdk/internal/generated/thrifty/th_upload_chunk_size.h"
#include "sdk/internal/generated/thrifty/th_upload_params.h"
#include "sdk/internal/generated/thrifty/th_user_reference.h"
#include "sdk/internal/generated/thrifty/th_users_query.h"

namespace {

using namespace tellovant::sdk::internal::generated::thrifty;
using apache::thrift::transport::TMemoryBuffer;
using Protocol = apache::thrift::protocol::TBinaryProtocolT<TMemoryBuffer>;

// Compares values and not bytes, since the encoding of a value may differ from the input it came
// from. A finding ends the process, either by abort() or by an exception that no handler here
// takes. T must be default-constructible and assignable, because both values are declared outside
// their try blocks.
template <class T>
void readAs(const uint8_t* data, size_t size) {
  // OBSERVE makes the buffer read the fuzzer's bytes in place, without copying or freeing them, so
  // data must outlive the protocol. The const_cast only suits the constructor's parameter: nothing
  // is written through this buffer.
  auto input = std::make_shared<TMemoryBuffer>(const_cast<uint8_t*>(data), uint32_t(size), TMemoryBuffer::OBSERVE);
  Protocol in(input);
  T value;
  try {
    // The write stays outside this try, so that an exception from it is not mistaken for a refused
    // input. Bytes left over after the value are not checked.
    value = WireCodec::read<T>(in);
  } catch (const apache::thrift::TException&) {
    return;  // protocol, transport and enum errors
  } catch (const tellovant::sdk::internal::core::exception::IllegalArgumentException&) {
    return;  // negative container sizes
  }

  auto output = std::make_shared<TMemoryBuffer>();
  // One protocol serves both directions: the buffer appends what is written and hands it out again
  // from the front, so the second read gets just the bytes of this write.
  Protocol out(output);
  WireCodec::write(out, value);
  // Must be taken before the second read, which uses up the buffer. Measured afterwards, it would
  // come out too small and excuse size-limit errors that have to abort.
  const uint32_t encodedSize = output->available_read();
  T again;
  try {
    // Unlike the first read, this one has no handler for a transport error or an
    // IllegalArgumentException: what the codec wrote itself must be complete and hold no negative
    // size. A size-limit error passes for a value that came from 40 bytes and encodes to 25, but
    // aborts when it encodes to 40.
    again = WireCodec::read<T>(out);
  } catch (const apache::thrift::protocol::TProtocolException& e) {
    // The memory budget of a read grows with its input: a value read from an input padded with
    // skipped or repeated fields may not fit the budget of its shorter encoding, and only then.
    if (e.getType() != apache::thrift::protocol::TProtocolException::SIZE_LIMIT || encodedSize >= size) std::abort();
    return;
  }
  if (!(again == value)) std::abort();
  // Decided at compile time, since the vectors and the map among the types have no hashCode() or
  // toString(), and these calls would not compile for them.
  if constexpr (WireRecord<T>) {
    if (again.hashCode() != value.hashCode()) std::abort();
    (void)value.toString();
  }
}

// Reads the input as the type that its first byte selects among T...
template <class... T>
void readAsOneOf(const uint8_t* data, size_t size) {
  // Without a first byte there is nothing to pick by. A single byte is enough: the type is then
  // read from an empty encoding.
  if (size == 0) return;
  const size_t pick = data[0] % sizeof...(T);
  // The comma fold runs from left to right while index counts the types passed, so exactly one
  // comparison holds: with pick 2, the first two types give void() and the third is read.
  size_t index = 0;
  ((index++ == pick ? readAs<T>(data + 1, size - 1) : void()), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // With 49 types, a first byte of 50 picks 50 % 49 = 1, THErrors. Saved inputs depend on this
  // order: a type inserted in the middle shifts those after it, and one added at the end keeps
  // bytes 0 to 48 but moves higher ones, as 49 would pick the new type instead of THError.
  readAsOneOf<THError,
          THErrors,
          THIdentity,
          THPrivateUser,
          THPublicUser,
          THUsersQuery,
          THUserReference,
          THSuggestedFriend,
          THBannedPublicUser,
          THSuperProperties,
          THSdkAuthRequest,
          THAppPlatformProperties,
          THApplicationInfo,
          THUploadChunkSize,
          THSdkAuthResponse,
          THActivitiesQuery,
          THButton,
          THContent,
          THPostAuthor,
          THMention,
          THActivityPost,
          THActivityPostContent,
          THTagsQuery,
          THReportedActivityPost,
          THAnalyticsBaseEvent,
          THAnalyticsEvent,
          THUploadParams,
          THReceiptItem,
          THReceipt,
          THReceiptOld,
          THInviteContent,
          THInviteProperties,
          THInviteProvider,
          THInviteProviders,
          THCreateTokenRequest,
          THCreateTokenResponse,
          THFingerprint,
          THProcessAppOpenRequest,
          THTokenInfo,
          THNotificationsQuery,
          THNotification,
          THNotificationsSetStatusParams,
          THCustomNotification,
          THNotificationsSummary,
          THPushTarget,
          THListNotificationsTextsQuery,
          std::vector<THActivityPost>,
          std::vector<std::string>,
          std::unordered_map<std::string, THPublicUser>>(data, size);
  return 0;
}
