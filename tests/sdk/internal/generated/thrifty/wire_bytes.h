// Helpers for the wire tests: encoding to and decoding from byte strings, hex notation, and a record
// with every field set (built from the record's own field table, so it covers every field of every
// record without a hand-written sample per record).
#pragma once

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty::testing {

using Buffer = apache::thrift::transport::TMemoryBuffer;
using Protocol = apache::thrift::protocol::TBinaryProtocolT<Buffer>;

// "08 00 01" -> the three bytes.
inline std::string fromHex(std::string_view hex) {
  std::string bytes;
  for (size_t i = 0; i < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    i += 2;
  }
  return bytes;
}

inline std::string toHex(std::string_view bytes) {
  std::string hex;
  char digits[4];
  for (const unsigned char c : bytes) {
    std::snprintf(digits, sizeof digits, hex.empty() ? "%02X" : " %02X", c);
    hex += digits;
  }
  return hex;
}

// Our codec's encoding of any wire value.
template <class T>
std::string encode(const T& value) {
  auto buffer = std::make_shared<Buffer>();
  Protocol protocol(buffer);
  WireCodec::write(protocol, value);
  return buffer->getBufferAsString();
}

// Our codec's decoding of `bytes` as a T.
template <class T>
T decode(const std::string& bytes) {
  auto buffer = std::make_shared<Buffer>(reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())),
                                         uint32_t(bytes.size()), Buffer::OBSERVE);
  Protocol protocol(buffer);
  return WireCodec::read<T>(protocol);
}

// The Thrift compiler's encoding of one of its records, and its decoding.
template <class G>
std::string encodeGenerated(const G& record) {
  auto buffer = std::make_shared<Buffer>();
  Protocol protocol(buffer);
  record.write(&protocol);
  return buffer->getBufferAsString();
}

template <class G>
G decodeGenerated(const std::string& bytes) {
  auto buffer = std::make_shared<Buffer>(reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())),
                                         uint32_t(bytes.size()), Buffer::OBSERVE);
  Protocol protocol(buffer);
  G record;
  record.read(&protocol);
  return record;
}

// A sample value of every wire type; `seed` varies it between fields. Lists hold two elements and
// maps one entry, so the bytes do not depend on a map's iteration order.
template <class T>
T sampleValue(int seed) {
  if constexpr (std::is_same_v<T, bool>) {
    return seed % 2 == 0;
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return -1000 * seed - 7;
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return int64_t(0x123456789) * seed;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "v" + std::to_string(seed) + "\xC3\xA9";
  } else if constexpr (WireEnumType<T>) {
    const auto all = WireEnum<T>::values();
    return all[size_t(seed) % all.size()];
  } else if constexpr (WireRecord<T>) {
    T record;
    detail::allFields<T>([&]<size_t I>() {
      using F = std::tuple_element_t<I, detail::FieldsOf<T>>;
      record.*F::member = sampleValue<detail::FieldValue<F>>(seed * 7 + F::id);
      return true;
    });
    return record;
  } else if constexpr (detail::IsList<T>::value) {
    return T{sampleValue<typename T::value_type>(seed), sampleValue<typename T::value_type>(seed + 1)};
  } else {
    return T{{sampleValue<typename T::key_type>(seed), sampleValue<typename T::mapped_type>(seed + 1)}};
  }
}

}  // namespace tellovant::sdk::internal::generated::thrifty::testing

namespace tellovant::sdk::internal::generated::thrifty {

// Lets test failures show records in their text form.
template <WireRecord T>
void PrintTo(const T& record, std::ostream* out) {
  *out << record.toString();
}

}  // namespace tellovant::sdk::internal::generated::thrifty
