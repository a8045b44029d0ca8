#include "sdk/internal/analytics/thrifty_analytics_converter.h"

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <cstdint>
#include <memory>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::analytics {

namespace {

using apache::thrift::protocol::T_I64;
using apache::thrift::protocol::T_LIST;
using apache::thrift::protocol::T_MAP;
using apache::thrift::protocol::T_STRING;
using apache::thrift::protocol::T_STRUCT;
using apache::thrift::transport::TMemoryBuffer;
using Protocol = apache::thrift::protocol::TBinaryProtocolT<TMemoryBuffer>;
using generated::thrifty::THAnalyticsBaseEvent;

void requireEvent(const AnalyticsEventPtr& event) {
  if (!event) throw core::exception::NullPointerException(std::string("Can not convert a null analytics event"));
}

// The id of a field of the wire record, from its table.
template <size_t I>
constexpr int16_t idOf() {
  return std::tuple_element_t<I, decltype(THAnalyticsBaseEvent::fields())>::id;
}

// Writes the wire record of `event` as WireCodec writes convert(event): every field is present.
void writeRecord(Protocol& protocol, const AnalyticsEvent& event) {
  const auto& properties = *event.getProperties();
  uint32_t present = 0;
  for (const auto& entry : properties) present += entry.second ? 1 : 0;
  protocol.writeFieldBegin("customProperties", T_MAP, idOf<0>());
  protocol.writeMapBegin(T_STRING, T_STRING, present);
  for (const auto& [key, value] : properties) {
    if (!value) continue;
    protocol.writeString(key);
    protocol.writeString(*value);
  }
  protocol.writeFieldBegin("deviceTime", T_I64, idOf<1>());
  protocol.writeI64(event.getTimestamp());
  protocol.writeFieldBegin("name", T_STRING, idOf<2>());
  protocol.writeString(event.getName());
  protocol.writeFieldBegin("id", T_STRING, idOf<3>());
  protocol.writeString(event.getUniqueId());
  protocol.writeFieldBegin("retryCount", T_I64, idOf<4>());
  protocol.writeI64(event.getRetryCount());
  protocol.writeFieldStop();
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
  auto buffer = std::make_shared<TMemoryBuffer>(static_cast<uint32_t>(size));
  Protocol protocol(buffer);
  protocol.writeListBegin(T_STRUCT, static_cast<uint32_t>(events.size()));
  for (const auto& event : events) writeRecord(protocol, *event);
  protocol.writeListEnd();
  return EncodedBatch{std::make_shared<const std::string>(buffer->getBufferAsString())};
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
