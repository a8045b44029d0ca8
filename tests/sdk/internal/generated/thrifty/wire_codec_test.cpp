/*
 * Holds the record codec to exact wire bytes: records are encoded and compared as hex, and
 * hand-written hex is decoded to fix how lenient reading, failures, memory use and nesting must
 * behave. Larger groups of inputs sit in tables whose entries hide the record type behind
 * std::function, so one loop can drive different records and name the failing entry through
 * SCOPED_TRACE. The memory test also relies on the thread-local counters in heap, which exist
 * under the address or thread sanitizer and are filled by allocation hooks. Later tests cover
 * hashing, equality, the text form with its masked secrets, and THErrors as an exception.
 */
#include "sdk/internal/generated/thrifty/wire_codec.h"

#include <gtest/gtest.h>
#include <thrift/TApplicationException.h>
#include <thrift/protocol/TProtocolException.h>
#include <thrift/transport/TTransportException.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "tests/sdk/internal/generated/thrifty/all_wire_types.h"
#include "tests/sdk/internal/generated/thrifty/wire_bytes.h"
#include "tests/support/fake_exchange_transport.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The allocation hooks of the sanitizer runtimes (declared by their allocator interface header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                          void (*onFree)(const volatile void*));
// The free hook receives just a pointer, so the size to subtract has to be asked from the runtime.
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* pointer);

namespace heap {
// Heap held and its peak on this thread while tracking is on.
thread_local bool tracking = false;
// Signed because it can drop below zero: a block allocated before tracking began may be freed
// while tracking is on.
thread_local int64_t held = 0;
// Highest value of held since the last reset. It starts at 0, so a body that only frees memory
// reports 0 and not a negative peak.
thread_local int64_t peak = 0;

// Runs inside allocations of the whole process, so it must not allocate itself. The thread-local
// flag keeps allocations of other threads out of the count.
void onMalloc(const volatile void*, size_t size) {
  if (!tracking) return;
  held += int64_t(size);
  // Growth happens only here, so this is the one place the peak can move. Allocating 100 and 50,
  // freeing 100, then allocating 30 gives held values 100, 150, 50, 80 and a peak of 150.
  if (held > peak) peak = held;
}
// Subtracts the block's size from the freeing thread's counter. Freeing null is legal and has no
// size to look up, hence the check.
void onFree(const volatile void* pointer) {
  if (tracking && pointer != nullptr) held -= int64_t(__sanitizer_get_allocated_size(pointer));
}
}  // namespace heap
#endif

namespace tellovant::sdk::internal::generated::thrifty::testing {
namespace {

using apache::thrift::TApplicationException;
using apache::thrift::protocol::TProtocolException;
using apache::thrift::transport::TTransportException;
using core::exception::IllegalArgumentException;
using StringMap = std::unordered_map<std::string, std::string>;

// ---------------------------------------------------------------- writing

struct EncodeCase {
  // Shown by SCOPED_TRACE when an expectation fails, since the loop's line number alone would not
  // tell the cases apart.
  const char* name;
  std::function<std::string()> encode;
  // Decodes the bytes as the case's own record type and compares with the record it was built
  // from; the type itself is no longer visible in the struct.
  std::function<bool(const std::string&)> readsBackEqual;
  // Compared as text with toHex output, so it must use upper-case digits and single spaces, with
  // none at either end.
  const char* hex;
};

// Binds T into two closures so that records of unrelated types fit in one array. Each closure
// holds its own copy of the record, so the case does not depend on the argument's lifetime.
template <class T>
EncodeCase encodeCase(const char* name, T record, const char* hex) {
  // Inside these namespaces testing means the enclosing helper namespace, not the one of gtest,
  // because name lookup finds the nearer one first.
  return {name, [record] { return testing::encode(record); },
          [record](const std::string& bytes) { return decode<T>(bytes) == record; }, hex};
}

// In the expected bytes a field is a type code, a two-byte id and the value, and 00 ends the
// record. For example, 08 00 01 00 00 00 0A is an i32 with id 1 and value 10, and 0F 00 06 0B 00
// 00 00 01 opens a list with id 6 holding one string.
TEST(WireCodecTest, WritesPresentFieldsInIdOrderWithTheirTypeCodes) {
  THActivitiesQuery limitAndTag;
  limitAndTag.limit = 10;
  limitAndTag.tags = std::vector<std::string>{"a"};

  THUsersQuery usersQuery;
  usersQuery.limit = 20;
  usersQuery.name = "ann";

  THNotificationsQuery unreadCount;  // a count query for unread notifications of every type
  // Zero, an empty list and false are present values and take up bytes; a field is left out when
  // its optional is unset, not when its value equals a default.
  unreadCount.limit = 0;
  unreadCount.type = std::vector<int32_t>{};
  unreadCount.isRead = false;

  THPushTarget pushTarget;
  pushTarget.platformId = THDeviceOs::IOS;

  THIdentity removal;  // the removeIdentity argument
  removal.provider = "fb";

  THPrivateUser displayNameUpdate;
  displayNameUpdate.displayName = "x";
  // An empty map still writes its key type, value type and a size of zero: 0D 00 05 0B 0B 00 00 00
  // 00 for id 5.
  displayNameUpdate.publicProperties = StringMap{};
  displayNameUpdate.privateProperties = StringMap{};
  displayNameUpdate.internalPublicProperties = StringMap{};
  displayNameUpdate.internalPrivateProperties = StringMap{};

  THAnalyticsBaseEvent event;
  event.customProperties = StringMap{{"k", "v"}};
  event.deviceTime = 5;
  event.name = "n";
  event.id = "i";
  event.retryCount = 1;

  THProcessAppOpenRequest appOpen;
  appOpen.isNewInstall = true;
  // The inner map is empty, yet its header still carries the key type 08 for the enum and 0B for
  // the text, so the nested type information survives without entries.
  appOpen.referrerData = std::unordered_map<THAppOpenSource, std::unordered_map<THAppOpenKey, std::string>>{
      {THAppOpenSource::DeepLink, {}}};
  // Assigned last but written first, because its id is 1. An empty nested record is just its stop
  // byte, giving 0C 00 01 00.
  appOpen.fingerprint = THFingerprint{};

  THProcessAppOpenRequest referrers;
  referrers.referrers = std::unordered_map<THAppOpenSource, std::string>{{THAppOpenSource::Google, "g"}};

  THInviteProperties availableFields;
  // List elements keep their order and are not sorted by value: ExtraGif is 3 and ExtraSubject is
  // 0, and the 3 is written first.
  availableFields.availableFields = std::vector{THAvailableField::ExtraGif, THAvailableField::ExtraSubject};

  THReceipt noItems;
  noItems.items = std::vector<THReceiptItem>{};

  THCreateTokenRequest marketing;
  // THInviteType has no member for 0, so a zero on the wire is an error for this field; the enum
  // failure cases below include it.
  marketing.type = THInviteType::MARKETING_CAMPAIGN;

  THUploadChunkSize wifiAndOther;
  wifiAndOther.wifi = 1;
  // Id 4, so the bytes jump from id 1 to id 4 with nothing for the ids between. As an i64, -1 is
  // eight FF bytes.
  wifiAndOther.other = -1;

  // Maps in these cases hold at most one entry. With two, the expected bytes would depend on the
  // iteration order of unordered_map.
  const EncodeCase cases[] = {
      encodeCase("empty record", THActivitiesQuery{}, "00"),
      encodeCase("limit and one tag", limitAndTag, "08 00 01 00 00 00 0A 0F 00 06 0B 00 00 00 01 00 00 00 01 61 00"),
      encodeCase("users query", usersQuery, "08 00 01 00 00 00 14 0B 00 02 00 00 00 03 61 6E 6E 00"),
      encodeCase("unread count", unreadCount, "08 00 01 00 00 00 00 0F 00 04 08 00 00 00 00 02 00 05 00 00"),
      encodeCase("enum as its value", pushTarget, "08 00 03 00 00 00 01 00"),
      encodeCase("one string", removal, "0B 00 01 00 00 00 02 66 62 00"),
      encodeCase("empty maps", displayNameUpdate,
                 "0B 00 03 00 00 00 01 78 0D 00 05 0B 0B 00 00 00 00 0D 00 06 0B 0B 00 00 00 00 "
                 "0D 00 07 0B 0B 00 00 00 00 0D 00 09 0B 0B 00 00 00 00 00"),
      encodeCase("analytics event", event,
                 "0D 00 01 0B 0B 00 00 00 01 00 00 00 01 6B 00 00 00 01 76 0A 00 02 00 00 00 00 00 00 00 05 "
                 "0B 00 03 00 00 00 01 6E 0B 00 04 00 00 00 01 69 0A 00 05 00 00 00 00 00 00 00 01 00"),
      encodeCase("map of maps keyed by enums", appOpen,
                 "0C 00 01 00 02 00 04 01 0D 00 06 08 0D 00 00 00 01 00 00 00 02 08 0B 00 00 00 00 00"),
      encodeCase("map keyed by an enum", referrers, "0D 00 05 08 0B 00 00 00 01 00 00 00 01 00 00 00 01 67 00"),
      encodeCase("list of enums", availableFields, "0F 00 02 08 00 00 00 02 00 00 00 03 00 00 00 00 00"),
      encodeCase("empty list of records", noItems, "0F 00 01 0C 00 00 00 00 00"),
      encodeCase("enum without zero", marketing, "08 00 02 00 00 00 02 00"),
      encodeCase("i64 fields", wifiAndOther,
                 "0A 00 01 00 00 00 00 00 00 00 01 0A 00 04 FF FF FF FF FF FF FF FF 00"),
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = c.encode();
    EXPECT_EQ(toHex(bytes), c.hex);
    // Matching bytes alone would not show that the reader agrees with the writer. Equality also
    // tells an empty container from an absent one, so a lost empty map would fail here.
    EXPECT_TRUE(c.readsBackEqual(bytes));
  }
}

// deviceOs is assigned before sdkRuntime, but their ids are 0x70 (112) and 0x69 (105), so the
// runtime comes first in the bytes. The false in deviceJailbroken is written as a present value.
TEST(WireCodecTest, SessionPropertiesWriteTheClientFieldsInAscendingIdOrder) {
  THSuperProperties properties;
  properties.localTime = "t";
  properties.appName = "a";
  properties.deviceOs = THDeviceOs::IOS;
  properties.sdkRuntime = THSdkRuntime::UNITY;
  properties.deviceJailbroken = false;

  EXPECT_EQ(toHex(encode(properties)),
            "0B 00 08 00 00 00 01 74 0B 00 65 00 00 00 01 61 08 00 69 00 00 00 01 "
            "08 00 70 00 00 00 01 02 00 7A 00 00");
}

// ---------------------------------------------------------------- lenient reading

TEST(WireCodecTest, ReadsFieldsInAnyOrderAndARepeatedIdKeepsTheLaterValue) {
  // The input is friendsFeed (id 5) true, then limit (id 1) as 1, then limit again as 2. Reading
  // dispatches on the id and not on position, and the second limit overwrites the first.
  const auto query = decode<THActivitiesQuery>(fromHex("02 00 05 01 08 00 01 00 00 00 01 08 00 01 00 00 00 02 00"));
  EXPECT_EQ(query.limit, 2);
  EXPECT_EQ(query.friendsFeed, true);
  EXPECT_FALSE(query.tags);
}

// A field that cannot be stored is walked by the type codes on the wire, so reading resumes
// exactly at the next field header. Several inputs put a valid field after the skipped one: a skip
// that consumed too few or too many bytes would spoil that field.
TEST(WireCodecTest, SkipsUnknownIdsWholeAndKnownIdsOfAnotherType) {
  // Field 99: a record holding a list of strings, a map and a nested record; then limit 7.
  const auto skippedNested = decode<THActivitiesQuery>(fromHex(
      "0C 00 63 "
      "0F 00 01 0B 00 00 00 01 00 00 00 01 78 "
      "0D 00 02 0B 08 00 00 00 01 00 00 00 01 6B 00 00 00 09 "
      "0C 00 03 06 00 01 00 05 03 00 02 7F 04 00 03 00 00 00 00 00 00 00 00 00 00 "
      "08 00 01 00 00 00 07 00"));
  // The skipped record uses ids 1 and 2 itself, which mean limit and beforeId in the query.
  // Comparing the whole record shows that nothing from inside field 99 ended up in the outer one.
  THActivitiesQuery limitSeven;
  limitSeven.limit = 7;
  EXPECT_EQ(skippedNested, limitSeven);

  // limit sent as a string, then beforeId.
  const auto wrongType =
      decode<THActivitiesQuery>(fromHex("0B 00 01 00 00 00 01 78 0B 00 02 00 00 00 01 62 00"));
  // A known id with the wrong type leaves the field absent; it neither fails the read nor converts
  // the text.
  EXPECT_FALSE(wrongType.limit);
  EXPECT_EQ(wrongType.beforeId, "b");

  // A list where a map is declared is skipped whole.
  const auto listForMap = decode<THApplicationInfo>(fromHex("0F 00 03 0B 00 00 00 01 00 00 00 01 78 0B 00 01 00 00 00 01 6E 00"));
  // Id 3 is declared as a map. The name that follows has the lower id 1 and is still read.
  EXPECT_FALSE(listForMap.properties);
  EXPECT_EQ(listForMap.name, "n");

  // Ids that are gaps in a record's numbering are unknown ids.
  const auto superProperties = decode<THSuperProperties>(fromHex("0B 00 6F 00 00 00 01 78 00"));
  // The input holds id 0x6F (111), one below deviceOs at 112, and must leave the record untouched.
  EXPECT_EQ(superProperties, THSuperProperties{});
  const auto fingerprint = decode<THFingerprint>(fromHex("0B 00 08 00 00 00 01 78 0B 00 09 00 00 00 01 6D 00"));
  // deviceModel is the eighth field of the record but has id 9. A reader that took ids for
  // positions would store the x sent under id 8 here instead of the m.
  THFingerprint modelOnly;
  modelOnly.deviceModel = "m";
  EXPECT_EQ(fingerprint, modelOnly);

  // A date sent as an i64 where the record keeps text.
  const auto receipt = decode<THReceiptOld>(fromHex("0A 00 03 00 00 00 00 00 00 00 01 00"));
  EXPECT_FALSE(receipt.purchaseDate);
}

// Empty and absent are different states: the optional is set with a container of size zero. The
// difference shows in equality and in the text form, where absent fields print null and empty ones
// print [] or {}.
TEST(WireCodecTest, EmptyContainersReadAsPresentAndEmpty) {
  const auto author = decode<THPostAuthor>(fromHex("0F 00 04 0C 00 00 00 00 0D 00 07 0B 0B 00 00 00 00 00"));
  ASSERT_TRUE(author.identities);
  EXPECT_TRUE(author.identities->empty());
  ASSERT_TRUE(author.publicProperties);
  EXPECT_TRUE(author.publicProperties->empty());
  EXPECT_NE(author, THPostAuthor{});
  EXPECT_EQ(author.toString(),
            "THPostAuthor{id=null, displayName=null, avatarUrl=null, identities=[], verified=null, isApp=null, "
            "publicProperties={}}");
}

// The nested error sets its three fields, and the input ends with two stop bytes: the first closes
// the THError inside the list, the second closes THErrors.
TEST(WireCodecTest, ReadsAnErrorReply) {
  // One error: AFActivityNotFound (6008), a message and an empty context.
  const auto errors = decode<THErrors>(fromHex(
      "0F 00 01 0C 00 00 00 01 08 00 01 00 00 17 78 0B 00 02 00 00 00 02 6E 6F 0D 00 03 0B 0B 00 00 00 00 00 00"));
  ASSERT_TRUE(errors.errors);
  ASSERT_EQ(errors.errors->size(), 1u);
  const THError& error = errors.errors->front();
  EXPECT_EQ(error.errorCode, THErrorCode::AFActivityNotFound);
  EXPECT_EQ(error.errorMsg, "no");
  ASSERT_TRUE(error.context);
  EXPECT_TRUE(error.context->empty());
  EXPECT_EQ(errors.toString(), "THErrors{errors=[THError{errorCode=AFActivityNotFound, errorMsg=no, context={}}]}");
}

// ---------------------------------------------------------------- failing reads

struct FailureCase {
  const char* name;
  // Decodes and drops the result, since these cases only care about the exception.
  std::function<void(const std::string&)> read;
  const char* hex;
  // The complete exception text, compared for equality, so a change of wording in the codec has to
  // be made here as well.
  const char* message;
};

// Fixes the record type when the case is built, so that one table can mix reads of different
// records and of plain containers.
template <class T>
std::function<void(const std::string&)> reads() {
  return [](const std::string& bytes) { decode<T>(bytes); };
}

// Unlike an unknown field id, an enum number without a member cannot be ignored: the exception
// leaves the whole read, wherever the number sits. In the available field case the first element,
// 1, is valid and the second, 5, still discards everything. 00 00 17 7C is 6012.
TEST(WireCodecTest, AnUnknownEnumValueFailsTheWholeRead) {
  const FailureCase cases[] = {
      {"error code 11", reads<THError>(), "08 00 01 00 00 00 0B 00", "Unexpected value for enum-type THErrorCode: 11"},
      {"error code inside the list", reads<THErrors>(), "0F 00 01 0C 00 00 00 01 08 00 01 00 00 17 7C 00 00",
       "Unexpected value for enum-type THErrorCode: 6012"},
      {"invite type 0", reads<THCreateTokenRequest>(), "08 00 02 00 00 00 00 00",
       "Unexpected value for enum-type THInviteType: 0"},
      {"install platform 10", reads<THPublicUser>(), "08 00 09 00 00 00 0A 00",
       "Unexpected value for enum-type THDeviceOs: 10"},
      {"device os 10", reads<THSuperProperties>(), "08 00 70 00 00 00 0A 00",
       "Unexpected value for enum-type THDeviceOs: 10"},
      {"negative runtime", reads<THSuperProperties>(), "08 00 69 FF FF FF FF 00",
       "Unexpected value for enum-type THSdkRuntime: -1"},
      {"upload type 2", reads<THUploadParams>(), "08 00 04 00 00 00 02 00",
       "Unexpected value for enum-type THUploadType: 2"},
      {"report status 2", reads<THReportedActivityPost>(), "08 00 03 00 00 00 02 00",
       "Unexpected value for enum-type THReportStatus: 2"},
      {"available field 5", reads<THInviteProperties>(), "0F 00 02 08 00 00 00 01 00 00 00 05 00",
       "Unexpected value for enum-type THAvailableField: 5"},
      {"outer key 5 of referrers", reads<THProcessAppOpenRequest>(),
       "0D 00 05 08 0B 00 00 00 01 00 00 00 05 00 00 00 00 00",
       "Unexpected value for enum-type THAppOpenSource: 5"},
      {"outer key 5 of referrerData", reads<THProcessAppOpenRequest>(),
       "0D 00 06 08 0D 00 00 00 01 00 00 00 05 08 0B 00 00 00 00 00",
       "Unexpected value for enum-type THAppOpenSource: 5"},
      {"inner key 4 of referrerData", reads<THProcessAppOpenRequest>(),
       "0D 00 06 08 0D 00 00 00 01 00 00 00 02 08 0B 00 00 00 01 00 00 00 04 00 00 00 00 00",
       "Unexpected value for enum-type THAppOpenKey: 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.read(fromHex(c.hex));
      // Reached when nothing was thrown. ADD_FAILURE records the failure and lets the loop go on,
      // where FAIL would return and hide the remaining cases.
      ADD_FAILURE() << "read succeeded";
    } catch (const TApplicationException& e) {
      EXPECT_EQ(e.getType(), TApplicationException::PROTOCOL_ERROR);
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// Sizes are signed 32-bit numbers, so FF FF FF FE reads as -2 and 80 00 00 00 as -2147483648. The
// last case uses an id THButton does not store, which shows that skipping checks sizes too. A
// negative string length is reported by a different exception type, see the malformed input test.
TEST(WireCodecTest, ANegativeContainerSizeIsAnIllegalArgument) {
  const FailureCase cases[] = {
      {"list field", reads<THActivitiesQuery>(), "0F 00 06 0B FF FF FF FF 00", "Negative list size: -1"},
      {"map field", reads<THApplicationInfo>(), "0D 00 03 0B 0B FF FF FF FE 00", "Negative map size: -2"},
      {"list inside a skipped field", reads<THButton>(), "0F 00 09 08 80 00 00 00 00", "Negative list size: -2147483648"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.read(fromHex(c.hex));
      ADD_FAILURE() << "read succeeded";
    } catch (const IllegalArgumentException& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

// A declared size is multiplied by the fewest bytes one element can take and compared with the
// bytes left. A string needs at least its 4-byte length, so 2147483647 strings need 8589934588
// bytes; a map entry of two strings needs 8, an i64 needs 8, and a record needs 1 for its stop
// byte. The products exceed 32 bits, so the codec has to multiply in 64.
TEST(WireCodecTest, SizesBeyondTheRemainingBytesFailBeforeAnythingIsReserved) {
  const FailureCase cases[] = {
      {"list of two billion strings", reads<THActivitiesQuery>(), "0F 00 06 0B 7F FF FF FF 00",
       "list of size 2147483647 needs at least 8589934588 bytes, only 1 left"},
      {"map of one million entries", reads<THApplicationInfo>(), "0D 00 03 0B 0B 00 0F 42 40 00 00 00 00",
       "map of size 1000000 needs at least 8000000 bytes, only 4 left"},
      {"list of records", reads<THReceipt>(), "0F 00 01 0C 00 00 00 03 00 00",
       "list of size 3 needs at least 3 bytes, only 2 left"},
      {"string of a megabyte", reads<THButton>(), "0B 00 01 00 10 00 00 61 62 00",
       "string of size 1048576 needs at least 1048576 bytes, only 3 left"},
      {"string in a skipped field", reads<THButton>(), "0B 00 07 7F FF FF FF 00",
       "string of size 2147483647 needs at least 2147483647 bytes, only 1 left"},
      {"list in a skipped field", reads<THButton>(), "0F 00 07 0A 10 00 00 00 00",
       "list of size 268435456 needs at least 2147483648 bytes, only 1 left"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.read(fromHex(c.hex));
      ADD_FAILURE() << "read succeeded";
    } catch (const TProtocolException& e) {
      // The memory budget reports the same type; the message is what tells the two limits apart.
      EXPECT_EQ(e.getType(), TProtocolException::SIZE_LIMIT);
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// ---------------------------------------------------------------- memory

// The most heap this thread held above its starting point while `body` ran, measured with the
// allocation hooks of the sanitizer runtime that every test build links; absent without one.
std::optional<int64_t> peakHeapDuring(const std::function<void()>& body) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // A function-local static installs the hooks once per process. A second installation would count
  // each allocation twice. Zero is the runtime's sign that the hooks could not be installed.
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks(heap::onMalloc, heap::onFree) != 0;
  if (!hooked) return std::nullopt;
  // Reset before tracking is switched on, so that the result is relative to this point and
  // independent of earlier measurements.
  heap::held = heap::peak = 0;
  heap::tracking = true;
  try {
    body();
  } catch (...) {
    // Tracking must end on this path as well, or later allocations on this thread would go on
    // being counted. The exception is then passed on unchanged.
    heap::tracking = false;
    throw;
  }
  heap::tracking = false;
  return heap::peak;
#else
  // The body still runs without a sanitizer, so the expectations inside it are checked even though
  // no peak can be given.
  body();
  return std::nullopt;
#endif
}

// Bytes written by `write` through the binary protocol.
std::string written(const std::function<void(Protocol&)>& write) {
  // Takes direct protocol calls in place of a record, so an input with hundreds of thousands of
  // elements can be built without holding those records in memory.
  auto buffer = std::make_shared<Buffer>();
  Protocol protocol(buffer);
  write(protocol);
  return buffer->getBufferAsString();
}

// `count` times `element`, after a list header.
std::string listOf(TType elementType, uint32_t count, const std::function<void(Protocol&)>& element) {
  // The header promises count elements and the protocol does not verify it, so element must write
  // exactly one value of elementType per call. The end calls are left out because the binary
  // protocol writes nothing for them.
  return written([&](Protocol& p) {
    p.writeListBegin(elementType, count);
    for (uint32_t i = 0; i < count; ++i) element(p);
  });
}

// The binary protocol has no bytes for the start of a record, so a record without fields is the
// single stop byte 00.
void emptyRecord(Protocol& p) { p.writeFieldStop(); }

// Empty records are the expensive input: one byte on the wire becomes a full object in memory, so
// the check of declared sizes against remaining bytes lets them through. Each case states whether
// the memory budget should reject it, and the peak is bounded in both outcomes.
TEST(WireCodecTest, WhatAReadBuildsStaysWithinASmallMultipleOfItsInput) {
  using apache::thrift::protocol::T_LIST;
  using apache::thrift::protocol::T_STRING;
  using apache::thrift::protocol::T_STRUCT;
  constexpr uint32_t kInput = 256 * 1024;  // well beyond the fixed allowance of small reads
  struct Case {
    const char* name;
    std::string input;
    std::function<void(const std::string&)> read;
    // False means the read must end in a SIZE_LIMIT exception about memory; true means it must
    // succeed.
    bool fits;
  };
  const Case cases[] = {
      // An empty record is one byte on the wire and hundreds in memory.
      {"list of empty records", listOf(T_STRUCT, kInput, emptyRecord), reads<std::vector<THPublicUser>>(), false},
      {"map of short keys to empty records", written([&](Protocol& p) {
         // 26214 entries of at most 10 bytes: a 4-byte key length, up to 5 digits and the stop
         // byte.
         p.writeMapBegin(T_STRING, T_STRUCT, kInput / 10);
         for (uint32_t i = 0; i < kInput / 10; ++i) {
           // The counter makes the keys distinct. Repeated keys would collapse into one entry and
           // the map would not grow.
           p.writeString(std::to_string(i));
           emptyRecord(p);
         }
       }),
       reads<std::unordered_map<std::string, THPublicUser>>(), false},
      {"records each holding a list of empty records", listOf(T_STRUCT, kInput / 73, [](Protocol& p) {
         // Each record takes 73 bytes: 3 for the field header, 5 for the list header, 64 empty
         // mentions and a stop byte. That is where the divisor comes from. The binary protocol
         // writes the type and id 11, not the field name.
         p.writeFieldBegin("mentions", T_LIST, 11);
         p.writeListBegin(T_STRUCT, 64);
         for (int i = 0; i < 64; ++i) emptyRecord(p);
         p.writeFieldStop();
       }),
       reads<std::vector<THActivityPost>>(), false},
      {"reply to getFriends of empty users", written([&](Protocol& p) {
         p.writeMessageBegin("getFriends", apache::thrift::protocol::T_REPLY, 1);
         // In a Thrift reply, field 0 carries the result of the call.
         p.writeFieldBegin("success", T_LIST, 0);
         p.writeListBegin(T_STRUCT, kInput);
         for (uint32_t i = 0; i < kInput; ++i) emptyRecord(p);
         p.writeFieldStop();
       }),
       [](const std::string& reply) {
         // The fake transport answers with the prepared reply, so this case runs through the
         // client's own reply handling and not just the codec. Capturing reply by reference works
         // because the call finishes before this function returns.
         auto transport = std::make_shared<test_support::FakeExchangeTransport>([&](const std::string&) { return reply; });
         test_support::clientOver(transport)->getFriends("s", 0, 10);
       },
       false},
      // Texts cost no more than their bytes, and records carrying a value stay well inside.
      {"list of empty texts", listOf(T_STRING, kInput / 4, [](Protocol& p) { p.writeString(std::string()); }),
       reads<std::vector<std::string>>(), true},
      {"map of empty texts", written([&](Protocol& p) {
         p.writeMapBegin(T_STRING, T_STRING, kInput / 8);
         for (uint32_t i = 0; i < kInput / 8; ++i) {
           p.writeString(std::to_string(i));
           p.writeString(std::string());
         }
       }),
       reads<StringMap>(), true},
      {"one long text", written([](Protocol& p) {
         p.writeFieldBegin("buttonTitle", T_STRING, 2);
         p.writeString(std::string(kInput, 't'));
         p.writeFieldStop();
       }),
       reads<THButton>(), true},
      {"posts carrying only their id", listOf(T_STRUCT, kInput / 32, [](Protocol& p) {
         // One post takes 32 bytes: 3 for the field header, 4 for the length, 24 characters and
         // the stop byte, hence kInput / 32, or 8192 posts.
         p.writeFieldBegin("id", T_STRING, 1);
         p.writeString(std::string("5f1c0a3e9b7d4c2a8e6f1000"));
         p.writeFieldStop();
       }),
       reads<std::vector<THActivityPost>>(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool failed = false;
    // The exception is caught inside the measured body, so a rejected read also yields a peak. The
    // bound matters there too: it shows that the read gave up before it had built too much.
    const auto peak = peakHeapDuring([&] {
      try {
        c.read(c.input);
      } catch (const TProtocolException& e) {
        failed = true;
        EXPECT_EQ(e.getType(), TProtocolException::SIZE_LIMIT);
        // SIZE_LIMIT is also thrown for sizes beyond the remaining bytes. The text confirms that
        // the memory budget stopped the read and not that earlier check.
        EXPECT_NE(std::string(e.what()).find("bytes of memory"), std::string::npos) << e.what();
      }
    });
    EXPECT_EQ(failed, !c.fits);
    if (!peak) GTEST_SKIP() << "no sanitizer runtime to count allocations";
    // For the list of empty records the input is 262149 bytes: 5 of header and 262144 stop bytes.
    // The limit is then 32 * 262149 + 131072 = 8519840 bytes.
    EXPECT_LE(*peak, 32 * int64_t(c.input.size()) + 128 * 1024) << "input of " << c.input.size() << " bytes";
  }
}

TEST(WireCodecTest, NestingBeyondTheBoundFails) {
  // An unknown field holding lists of lists, 100 deep.
  std::string deep = "0F 00 09 ";
  // Each round adds a list with one element that is itself a list: 0F is the element type, 00 00
  // 00 01 the size. The input stops after the last header, so a reader without the bound would end
  // in a transport exception instead of DEPTH_LIMIT.
  for (int i = 0; i < 100; ++i) deep += "0F 00 00 00 01 ";
  try {
    decode<THButton>(fromHex(deep));
    FAIL() << "read succeeded";
  } catch (const TProtocolException& e) {
    EXPECT_EQ(e.getType(), TProtocolException::DEPTH_LIMIT);
    EXPECT_STREQ(e.what(), "Nesting deeper than 64 levels");
  }

  // Sixty levels are fine.
  std::string shallow = "0F 00 09 ";
  for (int i = 0; i < 59; ++i) shallow += "0F 00 00 00 01 ";
  // Adds the sixtieth list, which is empty and so ends the nesting, and then the stop byte of the
  // button.
  shallow += "0F 00 00 00 00 00";
  EXPECT_EQ(decode<THButton>(fromHex(shallow)), THButton{});
}

// Running out of bytes surfaces as a transport exception, while bytes that are there but make no
// sense surface as a protocol exception with a specific type.
TEST(WireCodecTest, TruncatedOrMalformedInputFails) {
  // Ends after two of the four bytes of the i32.
  EXPECT_THROW(decode<THActivitiesQuery>(fromHex("08 00 01 00 00")), TTransportException);
  EXPECT_THROW(decode<THActivitiesQuery>(fromHex("08 00 01 00 00 00 01")), TTransportException);  // no stop
  // Even an empty record needs its stop byte, so no input at all is an error and not an empty
  // query.
  EXPECT_THROW(decode<THActivitiesQuery>(fromHex("")), TTransportException);
  try {
    // The string length FF FF FF FF is -1. Strings report this as NEGATIVE_SIZE, whereas lists and
    // maps throw IllegalArgumentException.
    decode<THButton>(fromHex("0B 00 01 FF FF FF FF 00"));
    FAIL() << "read succeeded";
  } catch (const TProtocolException& e) {
    EXPECT_EQ(e.getType(), TProtocolException::NEGATIVE_SIZE);
  }
  try {
    // 0x20 is 32, which is no type code. The value's length cannot be known, so the field cannot
    // be skipped like one with an unknown id.
    decode<THButton>(fromHex("20 00 01 00"));
    FAIL() << "read succeeded";
  } catch (const TProtocolException& e) {
    EXPECT_EQ(e.getType(), TProtocolException::INVALID_DATA);
    EXPECT_STREQ(e.what(), "Unknown type code 32");
  }
}

// Without a known number of remaining bytes the early size check cannot apply, so the same kind of
// oversized length must fail by reaching the end of the input: TTransportException here,
// SIZE_LIMIT with a memory buffer.
TEST(WireCodecTest, WithoutAByteBudgetHugeLengthsFailAtTheEndOfTheInput) {
  // A transport that is not a memory buffer gives the reader no byte count up front.
  const auto readThroughBufferedTransport = [](const std::string& bytes) {
    // The buffer observes the string without copying it, so bytes has to stay alive until the read
    // is done, which it does within this lambda.
    auto memory = std::make_shared<Buffer>(reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())),
                                           uint32_t(bytes.size()));
    auto buffered = std::make_shared<apache::thrift::transport::TBufferedTransport>(memory);
    apache::thrift::protocol::TBinaryProtocol protocol(buffered);
    return WireCodec::read<THActivitiesQuery>(protocol);
  };

  THActivitiesQuery query;
  query.limit = 3;
  query.userId = std::string(200000, 'u');  // longer than one chunk
  query.tags = std::vector<std::string>{"a", "b"};
  // Written through the memory buffer and read through the buffered transport, so both ways of
  // reading must agree on the same bytes.
  EXPECT_EQ(readThroughBufferedTransport(encode(query)), query);

  EXPECT_THROW(readThroughBufferedTransport(fromHex("0B 00 04 7F FF FF FF 61 62 00")), TTransportException);
  // The first of the 2147483647 announced strings, a, is complete; the read fails when it looks
  // for the second.
  EXPECT_THROW(readThroughBufferedTransport(fromHex("0F 00 06 0B 7F FF FF FF 00 00 00 01 61")), TTransportException);
}

// ---------------------------------------------------------------- equality, hash, text

TEST(WireCodecTest, HashOfAnEmptyRecordDependsOnlyOnItsFieldCount) {
  // Record names play no part in the value: THErrors and THNotificationsSummary share one hash, as
  // do THNotificationsQuery and THActivitiesQuery. Adding a field to a record therefore changes
  // its expected number.
  const struct {
    const char* name;
    int32_t hash;
    int32_t expected;
  } cases[] = {
      {"THErrors", THErrors().hashCode(), 84696351},
      {"THNotificationsSummary", THNotificationsSummary{}.hashCode(), 84696351},
      {"THListNotificationsTextsQuery", THListNotificationsTextsQuery{}.hashCode(), 1174645723},
      {"THBannedPublicUser", THBannedPublicUser{}.hashCode(), 1174645723},
      {"THSuggestedFriend", THSuggestedFriend{}.hashCode(), 1174645723},
      {"THUsersQuery", THUsersQuery{}.hashCode(), 1174645723},
      {"THNotificationsSetStatusParams", THNotificationsSetStatusParams{}.hashCode(), 1210879623},
      {"THIdentity", THIdentity{}.hashCode(), 1210879623},
      {"THUserReference", THUserReference{}.hashCode(), 1210879623},
      {"THPushTarget", THPushTarget{}.hashCode(), 2071361763},
      {"THNotificationsQuery", THNotificationsQuery{}.hashCode(), -430847317},
      {"THActivitiesQuery", THActivitiesQuery{}.hashCode(), -430847317},
      {"THCustomNotification", THCustomNotification{}.hashCode(), -2019513025},
      {"THNotification", THNotification{}.hashCode(), 319263143},
      {"THPrivateUser", THPrivateUser{}.hashCode(), 319263143},
      {"THPublicUser", THPublicUser{}.hashCode(), 1584038019},
  };
  for (const auto& c : cases) EXPECT_EQ(c.hash, c.expected) << c.name;
}

TEST(WireCodecTest, EqualityAndHashFollowEveryFieldAndValue) {
  THActivityPost post;
  post.id = "p";
  post.author = THPostAuthor{};
  post.author->publicProperties = StringMap{{"a", "1"}, {"b", "2"}, {"c", "3"}};
  post.mentions = std::vector<THMention>(1);

  THActivityPost same = post;
  // Two unordered maps with equal content may iterate differently, so both equality and the hash
  // have to be independent of entry order.
  same.author->publicProperties = StringMap{{"c", "3"}, {"b", "2"}, {"a", "1"}};  // other insertion order
  EXPECT_EQ(post, same);
  EXPECT_EQ(post.hashCode(), same.hashCode());

  // Each change touches one detail, down to values inside nested maps and lists. Some need the
  // setup above: at("b") throws without that key, and front() needs the one mention.
  const std::vector<std::function<void(THActivityPost&)>> changes = {
      [](THActivityPost& p) { p.id = "q"; },
      [](THActivityPost& p) { p.id.reset(); },
      [](THActivityPost& p) { p.likedByMe = false; },
      [](THActivityPost& p) { p.author->publicProperties->at("b") = "x"; },
      [](THActivityPost& p) { p.author->publicProperties->erase("c"); },
      [](THActivityPost& p) { p.author->identities = std::vector<THIdentity>{}; },  // empty, not absent
      [](THActivityPost& p) { p.mentions->front().startIdx = 3; },
      [](THActivityPost& p) { p.mentions->push_back(THMention{}); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    // A fresh copy each time, so changes do not pile up and each is judged alone.
    THActivityPost changed = post;
    changes[i](changed);
    EXPECT_NE(changed, post) << "change " << i;
    // Different records may share a 32-bit hash in general; this expectation holds for these fixed
    // samples. An added change could collide without the hash being broken.
    EXPECT_NE(changed.hashCode(), post.hashCode()) << "change " << i;
  }
}

// The text form prints absent fields as null, enums by member name and strings without quotes, so
// an absent string and the text null look the same in it.
TEST(WireCodecTest, TextFormListsEveryFieldInIdOrder) {
  THActivitiesQuery query;
  query.limit = 20;
  query.friendsFeed = false;
  query.tags = std::vector<std::string>{"news", "sport"};
  EXPECT_EQ(query.toString(),
            "THActivitiesQuery{limit=20, beforeId=null, afterId=null, userId=null, friendsFeed=false, "
            "tags=[news, sport]}");

  EXPECT_EQ(THErrors().toString(), "THErrors{errors=null}");

  THUploadParams params;
  params.ids = std::vector<std::string>{};
  params.typ = THUploadType::VIDEO;
  EXPECT_EQ(params.toString(), "THUploadParams{ids=[], purpose=null, appId=null, typ=VIDEO}");

  THProcessAppOpenRequest request;
  // One entry per map level keeps the printed order fixed.
  request.referrerData = std::unordered_map<THAppOpenSource, std::unordered_map<THAppOpenKey, std::string>>{
      {THAppOpenSource::DeepLink, {{THAppOpenKey::Url, "u"}}}};
  request.isNewInstall = true;
  request.fingerprint = THFingerprint{};
  request.fingerprint->screenWidth = "640";
  EXPECT_EQ(request.toString(),
            "THProcessAppOpenRequest{fingerprint=THFingerprint{screenWidth=640, screenHeight=null, "
            "devicePixelRatio=null, osName=null, osVersion=null, userAgent=null, deviceBrand=null, deviceModel=null, "
            "ip=null}, referrer=null, deepLinkUrl=null, isNewInstall=true, referrers=null, "
            "referrerData={DeepLink={Url=u}}, deviceInfo=null}");

  THReceiptItem item;
  // Below the 32-bit minimum of -2147483648, so a narrowed value would print differently.
  item.purchaseDate = -9000000000;
  EXPECT_NE(item.toString().find("purchaseDate=-9000000000,"), std::string::npos);
}

// Masking belongs to toString alone. The wire form, equality and the hash must work with the real
// value, or logins would fail and differing requests would compare equal.
TEST(WireCodecTest, SecretFieldsAreMaskedInTextButKeptEverywhereElse) {
  THSdkAuthRequest request;
  request.appId = "app";
  request.password = "hunter2";
  EXPECT_EQ(request.toString(), "THSdkAuthRequest{appId=app, userId=null, password=***, sessionProperties=null}");
  EXPECT_NE(encode(request).find("hunter2"), std::string::npos);
  THSdkAuthRequest otherPassword = request;
  // The two requests differ in nothing but the masked field, so the checks below fail if
  // comparison or hashing leaves it out.
  otherPassword.password = "hunter3";
  EXPECT_NE(request, otherPassword);
  EXPECT_NE(request.hashCode(), otherPassword.hashCode());
  EXPECT_EQ(decode<THSdkAuthRequest>(encode(request)).password, "hunter2");

  THIdentity identity;
  identity.provider = "facebook";
  identity.providerId = "42";
  identity.accessToken = "token-value";
  EXPECT_EQ(identity.toString(), "THIdentity{provider=facebook, providerId=42, accessToken=***}");
  // An absent secret prints null and not ***, so the text still tells whether one was set.
  identity.accessToken.reset();
  EXPECT_EQ(identity.toString(), "THIdentity{provider=facebook, providerId=42, accessToken=null}");

  // Secrets of nested records stay masked in the outer text form.
  THSdkAuthResponse response;
  response.sessionId = "s";
  response.user = THPrivateUser{};
  response.user->password = "user-password";
  // Puts a secret two levels down, in a record inside a list, where the outer text form must rely
  // on the inner record's masking.
  response.user->identities = std::vector<THIdentity>{THIdentity{}};
  response.user->identities->front().accessToken = "nested-token";
  response.appPlatformProperties = THAppPlatformProperties{};
  response.appPlatformProperties->pushNotificationsPrivateKeyDev = "dev-key";
  response.appPlatformProperties->pushNotificationsPrivateKeyProd = "prod-key";
  response.appPlatformProperties->iapPublicKey = "iap-key";
  response.appPlatformProperties->pushNotificationsSenderId = "sender";
  const std::string text = response.toString();
  // The sample secrets are chosen so that they do not occur in field names; a plain "password"
  // would be found in the text even with masking in place.
  for (const char* secret : {"user-password", "nested-token", "dev-key", "prod-key", "iap-key"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
  EXPECT_NE(text.find("pushNotificationsPrivateKeyDev=***, pushNotificationsPrivateKeyProd=***"), std::string::npos);
  // rfind with position 0 can only match at the start, so this tests for a prefix. It also shows
  // that sessionId is masked.
  EXPECT_EQ(text.rfind("THSdkAuthResponse{sessionId=***, user=THPrivateUser{id=null, password=***,", 0), 0u);
  EXPECT_NE(text.find("pushNotificationsSenderId=sender"), std::string::npos);
  // The full round trip shows that the masked fields travel with their real values.
  EXPECT_EQ(decode<THSdkAuthResponse>(encode(response)), response);

  THPushTarget pushTarget;
  pushTarget.token = "device-token";
  pushTarget.iosSandbox = true;
  EXPECT_EQ(pushTarget.toString(), "THPushTarget{token=***, language=null, platformId=null, iosSandbox=true}");
  EXPECT_NE(encode(pushTarget).find("device-token"), std::string::npos);
}

// Code that catches the base Throwable can get the record back through dynamic_cast. The error
// details live in the record's fields, so message and cause stay empty.
TEST(WireCodecTest, ErrorsRecordIsAThrowableWithoutMessageOrCause) {
  THErrors errors;
  errors.errors = std::vector<THError>(1);
  errors.errors->front().errorCode = THErrorCode::InvalidSession;
  try {
    throw errors;
  } catch (const core::exception::Throwable& caught) {
    EXPECT_FALSE(caught.message());
    EXPECT_EQ(caught.cause(), nullptr);
    const auto* record = dynamic_cast<const THErrors*>(&caught);
    ASSERT_NE(record, nullptr);
    // The throw copied the record, so this compares the copy with the original and shows that the
    // fields survive it.
    EXPECT_EQ(*record, errors);
    EXPECT_EQ(record->toString(), "THErrors{errors=[THError{errorCode=InvalidSession, errorMsg=null, context=null}]}");
  }
}

// A list or map can be the whole input, without a record around it and without a closing stop byte
// of its own. posts[0] stays empty, so the smallest record is covered as an element too.
TEST(WireCodecTest, ContainersOfRecordsRoundTripAsTopLevelValues) {
  std::vector<THActivityPost> posts(3);
  posts[1].id = "p1";
  posts[2].mentions = std::vector<THMention>(2);
  std::unordered_map<std::string, THPublicUser> users{{"a", THPublicUser{}}};
  users["a"].installPlatform = THDeviceOs::DESKTOP_LINUX;

  EXPECT_EQ(decode<std::vector<THActivityPost>>(encode(posts)), posts);
  // decltype avoids spelling out the map type, whose comma the preprocessor would take as a
  // separator between macro arguments.
  EXPECT_EQ(decode<decltype(users)>(encode(users)), users);
}

}  // namespace
}  // namespace tellovant::sdk::internal::generated::thrifty::testing
