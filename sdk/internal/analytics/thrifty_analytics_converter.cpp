#include "sdk/internal/analytics/thrifty_analytics_converter.h"

#include <thrift/protocol/TEnum.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::analytics {

namespace {

using apache::thrift::protocol::T_I64;
using apache::thrift::protocol::T_MAP;
using apache::thrift::protocol::T_STOP;
using apache::thrift::protocol::T_STRING;
using apache::thrift::protocol::T_STRUCT;
using apache::thrift::protocol::TType;
using generated::thrifty::THAnalyticsBaseEvent;

void requireEvent(const AnalyticsEventPtr& event) {
  if (!event) throw core::exception::NullPointerException(std::string("Can not convert a null analytics event"));
}

// The id of a field of the wire record, from its table.
template <size_t I>
constexpr int16_t idOf() {
  return std::tuple_element_t<I, decltype(THAnalyticsBaseEvent::fields())>::id;
}

// A batch's events are sized, then written: an event whose properties changed in between would
// make the two disagree.
[[noreturn]] void throwChangedWhileEncoded() {
  throw core::exception::IllegalStateException(std::string("An analytics event changed while its batch was encoded"));
}

// Writes the binary protocol into a buffer sized for what it writes: a type is one byte, an integer
// its bytes in network order, a string its length as an i32, then its bytes. A write that would pass
// the buffer's end raises instead: the events changed between sizing and writing.
class WireWriter {
 public:
  WireWriter(char* at, char* end) : at_(at), end_(end) {}

  char* at() const { return at_; }
  void type(TType type) { *take(1) = static_cast<char>(type); }
  void fieldBegin(TType type, int16_t id) {
    this->type(type);
    bigEndian(static_cast<uint16_t>(id));
  }
  void i32(int32_t value) { bigEndian(static_cast<uint32_t>(value)); }
  void i64(int64_t value) { bigEndian(static_cast<uint64_t>(value)); }
  void string(std::string_view value) {
    i32(static_cast<int32_t>(value.size()));
    std::memcpy(take(value.size()), value.data(), value.size());
  }

 private:
  template <class Unsigned>
  void bigEndian(Unsigned value) {
    char* to = take(sizeof(Unsigned));
    for (int shift = 8 * static_cast<int>(sizeof(Unsigned)) - 8; shift >= 0; shift -= 8) {
      *to++ = static_cast<char>(value >> shift);
    }
  }
  // The next `size` bytes of the buffer.
  char* take(size_t size) {
    if (static_cast<size_t>(end_ - at_) < size) [[unlikely]] throwChangedWhileEncoded();
    return std::exchange(at_, at_ + size);
  }

  char* at_;
  char* const end_;
};

// Writes the wire record of `event` as WireCodec writes convert(event): every field is present. The
// properties are written in one pass, their count put in front of them after it.
void writeRecord(WireWriter& out, const AnalyticsEvent& event) {
  out.fieldBegin(T_MAP, idOf<0>());  // customProperties
  out.type(T_STRING);
  out.type(T_STRING);
  WireWriter count = out;
  out.i32(0);
  int32_t present = 0;
  for (const auto& [key, value] : *event.getProperties()) {
    if (!value) continue;
    out.string(key);
    out.string(*value);
    ++present;
  }
  count.i32(present);
  out.fieldBegin(T_I64, idOf<1>());  // deviceTime
  out.i64(event.getTimestamp());
  out.fieldBegin(T_STRING, idOf<2>());  // name
  out.string(event.getName());
  out.fieldBegin(T_STRING, idOf<3>());  // id
  out.string(event.getUniqueId());
  out.fieldBegin(T_I64, idOf<4>());  // retryCount
  out.i64(event.getRetryCount());
  out.type(T_STOP);
}

}  // namespace

generated::thrifty::THAnalyticsBaseEvent ThriftyAnalyticsConverter::convert(const AnalyticsEventPtr& event) {
  requireEvent(event);
  generated::thrifty::THAnalyticsBaseEvent wire;
  wire.customProperties = dropEmptyValues(*event->getProperties());
  wire.deviceTime = event->getTimestamp();
  wire.name = event->getName();
  wire.id = event->getUniqueId();
  wire.retryCount = event->getRetryCount();
  return wire;
}

std::unordered_map<std::string, std::string> ThriftyAnalyticsConverter::dropEmptyValues(
    const AnalyticsEvent::Properties& properties) {
  std::unordered_map<std::string, std::string> present;
  present.reserve(properties.size());
  for (const auto& [key, value] : properties) {
    if (value) present.emplace(key, *value);
  }
  return present;
}

ThriftyAnalyticsConverter::EncodedBatch ThriftyAnalyticsConverter::encode(const AnalyticsEventList& events) {
  constexpr size_t kListHeader = 5;  // element type and count
  size_t size = kListHeader;
  for (const auto& event : events) {
    requireEvent(event);
    size += encodedSize(*event);
  }
  std::string bytes(size, '\0');
  WireWriter out(bytes.data(), bytes.data() + bytes.size());
  out.type(T_STRUCT);
  out.i32(static_cast<int32_t>(events.size()));
  for (const auto& event : events) writeRecord(out, *event);
  if (out.at() != bytes.data() + bytes.size()) throwChangedWhileEncoded();
  return EncodedBatch{std::make_shared<const std::string>(std::move(bytes))};
}

size_t ThriftyAnalyticsConverter::encodedSize(const AnalyticsEvent& event) {
  // Binary protocol: a field header is its type and id (3 bytes), a string its length (4) and bytes, a
  // map its key type, value type and count (6), and a record ends with a stop byte.
  constexpr size_t kField = 3;
  constexpr size_t kString = 4;
  constexpr size_t kInteger = 8;
  constexpr size_t kMap = 6;
  size_t size = kField + kMap;
  for (const auto& [key, value] : *event.getProperties()) {
    if (value) size += kString + key.size() + kString + value->size();
  }
  size += kField + kInteger;                                   // deviceTime
  size += kField + kString + event.getName().size();           // name
  size += kField + kString + event.getUniqueId().size();       // id
  size += kField + kInteger;                                   // retryCount
  return size + 1;
}

}  // namespace tellovant::sdk::internal::analytics
