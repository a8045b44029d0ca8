// The one implementation behind every wire record: writing to and reading from the Thrift binary
// protocol, equality, hashing and the text form. A record is a plain struct whose fields are
// std::optional members, with a static constexpr `fields()` table (see record.h); everything here is
// resolved at compile time from that table, so a record's write is a straight sequence of protocol
// calls and its read a branch on the field id.
//
// Reading treats its input as hostile: a container or string longer than the bytes left in the buffer
// fails before anything is allocated for it, the memory a read builds is bounded by a budget in
// proportion to its input (WireReader), and nesting deeper than kMaxDepth fails. All functions are
// stateless; a protocol object must not be shared between threads while it is in use.
#pragma once

#include <thrift/TApplicationException.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/protocol/TProtocolException.h>
#include <thrift/transport/TBufferTransports.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sdk/internal/core/util/type_names.h"
#include "sdk/internal/generated/thrifty/wire_enum.h"

namespace tellovant::sdk::internal::generated::thrifty {

using apache::thrift::protocol::TType;

// One entry of a record's field table: the field id and the member are part of the type, so the codec
// resolves them at compile time; the wire name and the secret flag are data.
template <int16_t Id, auto Member>
struct FieldDef {
  static constexpr int16_t id = Id;
  static constexpr auto member = Member;
  const char* name;
  bool secret;
};

// Marks a field whose value the text form masks.
inline constexpr bool kSecret = true;

// field<3, &THIdentity::accessToken>("accessToken", kSecret): one row of a record's table.
template <int16_t Id, auto Member>
constexpr FieldDef<Id, Member> field(const char* name, bool secret = false) {
  static_assert(Id > 0, "field ids are positive");
  return {name, secret};
}

// A wire record: a type with a static field table.
template <class T>
concept WireRecord = requires { T::fields(); };

// A value of type T encoded in advance: its bytes in the binary protocol, which a write copies as they
// are. For a large argument built once and sent by every attempt of a call without being copied; only
// writing supports it.
template <class T>
struct Encoded {
  using value_type = T;
  std::shared_ptr<const std::string> bytes;
};

namespace detail {
template <class P>
struct TransportOf;
template <class Transport, class ByteOrder>
struct TransportOf<apache::thrift::protocol::TBinaryProtocolT<Transport, ByteOrder>> {
  using type = Transport;
};
}  // namespace detail

// Binary protocols over any transport, in network byte order (the only encoding the API uses).
template <class P>
struct IsBinaryProtocol : std::false_type {};
template <class Transport>
struct IsBinaryProtocol<apache::thrift::protocol::TBinaryProtocolT<Transport, apache::thrift::protocol::TNetworkBigEndian>>
    : std::true_type {};
template <class P>
concept BinaryProtocol = IsBinaryProtocol<P>::value;

namespace detail {

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V>
struct IsMap<std::unordered_map<K, V>> : std::true_type {};
template <class T>
struct IsEncoded : std::false_type {};
template <class T>
struct IsEncoded<Encoded<T>> : std::true_type {};

template <class M>
struct MemberOf;
template <class C, class V>
struct MemberOf<std::optional<V> C::*> {
  using Value = V;
};
template <class F>
using FieldValue = typename MemberOf<std::remove_const_t<decltype(F::member)>>::Value;

template <class T>
using FieldsOf = decltype(T::fields());

// Calls fn.template operator()<I>() for each field index in id order; && of the results.
template <class T, class Fn>
constexpr bool allFields(Fn&& fn) {
  return [&]<size_t... I>(std::index_sequence<I...>) {
    return (fn.template operator()<I>() && ...);
  }(std::make_index_sequence<std::tuple_size_v<FieldsOf<T>>>{});
}

// The same with || (stops at the first true).
template <class T, class Fn>
constexpr bool anyField(Fn&& fn) {
  return [&]<size_t... I>(std::index_sequence<I...>) {
    return (fn.template operator()<I>() || ...);
  }(std::make_index_sequence<std::tuple_size_v<FieldsOf<T>>>{});
}

template <class T>
constexpr bool kDependentFalse = false;

// Cold paths, out of line.
[[noreturn]] void throwUnknownEnumValue(const std::string& enumName, int32_t value);
[[noreturn]] void throwNegativeSize(const char* container, int32_t size);
[[noreturn]] void throwTooFewBytes(const char* what, int64_t count, int64_t needed, int64_t left);
[[noreturn]] void throwOverMemoryBudget(const char* what, int64_t count, int64_t needed, int64_t left);
[[noreturn]] void throwTooDeep(int limit);
[[noreturn]] void throwUnknownType(int typeCode);

template <class T>
const std::string& recordName() {
  static const auto& kName = *new std::string(core::util::simpleName<T>());  // never destroyed
  return kName;
}

}  // namespace detail

// The Thrift type code a value of type T travels with.
template <class T>
constexpr TType typeCodeOf() {
  using namespace apache::thrift::protocol;
  if constexpr (std::is_same_v<T, bool>) return T_BOOL;
  else if constexpr (std::is_same_v<T, int32_t> || WireEnumType<T>) return T_I32;
  else if constexpr (std::is_same_v<T, int64_t>) return T_I64;
  else if constexpr (std::is_same_v<T, std::string>) return T_STRING;
  else if constexpr (WireRecord<T>) return T_STRUCT;
  else if constexpr (detail::IsMap<T>::value) return T_MAP;
  else if constexpr (detail::IsList<T>::value) return T_LIST;
  else if constexpr (detail::IsEncoded<T>::value) return typeCodeOf<typename T::value_type>();
  else static_assert(detail::kDependentFalse<T>, "not a wire type");
}

// The fewest bytes a value of type T takes in the binary protocol.
template <class T>
constexpr int64_t minWireSize() {
  using namespace apache::thrift::protocol;
  switch (typeCodeOf<T>()) {
    case T_BOOL: return 1;
    case T_I32: return 4;
    case T_I64: return 8;
    case T_STRING: return 4;
    case T_STRUCT: return 1;  // the stop byte
    case T_MAP: return 6;     // key type, value type, count
    default: return 5;        // list: element type, count
  }
}

// Reading state shared by one top-level read: the protocol, the byte and memory budgets when the
// transport is a memory buffer, and the nesting depth.
//
// The memory budget bounds what the read builds, since a few input bytes can stand for much more
// memory (an empty record is one byte on the wire and hundreds in memory). Every container charges
// its elements' in-memory size before it reserves them, and every string its length; a read that would
// go beyond kMemoryPerInputByte bytes for each byte the buffer held at the start, plus
// kMemoryAllowance, fails. Real replies stay inside: a record holding as little as one id already
// takes fewer than kMemoryPerInputByte bytes of memory per byte of input.
template <BinaryProtocol P>
class WireReader {
 public:
  // Deeper nesting than this fails the read; the API's own records nest at most five levels.
  static constexpr int kMaxDepth = 64;
  // Without a byte budget, a container reserves at most this many slots up front.
  static constexpr uint32_t kBlindReserve = 1024;
  // The memory budget: so many bytes per input byte, plus a fixed allowance for small inputs.
  static constexpr int64_t kMemoryPerInputByte = 32;
  static constexpr int64_t kMemoryAllowance = 64 * 1024;
  // What a map entry takes beyond its key and value: the node's link and cached hash, and a bucket.
  static constexpr int64_t kMapEntryOverhead = 3 * sizeof(void*);

  explicit WireReader(P& protocol)
      : protocol_(protocol),
        buffer_(memoryBufferOf(protocol)),
        memoryLeft_(buffer_ == nullptr ? 0
                                       : kMemoryAllowance + kMemoryPerInputByte * int64_t(buffer_->available_read())) {}

  WireReader(const WireReader&) = delete;
  WireReader& operator=(const WireReader&) = delete;

  P& protocol() { return protocol_; }

  // Fails unless `count` items of at least `minSize` bytes each can still follow in the buffer.
  void requireBytes(const char* what, uint32_t count, int64_t minSize) {
    if (buffer_ == nullptr) return;
    const int64_t left = buffer_->available_read();
    const int64_t needed = int64_t(count) * minSize;
    if (needed > left) detail::throwTooFewBytes(what, count, needed, left);
  }

  // Takes `count` items of `bytesEach` bytes of memory from the memory budget, failing when it does
  // not hold them; call it before allocating them. Without a byte budget nothing is counted.
  void charge(const char* what, uint32_t count, int64_t bytesEach) {
    if (buffer_ == nullptr) return;
    const int64_t needed = int64_t(count) * bytesEach;
    if (needed > memoryLeft_) detail::throwOverMemoryBudget(what, count, needed, memoryLeft_);
    memoryLeft_ -= needed;
  }

  // How many slots a container of `count` items may reserve before its items have arrived.
  uint32_t reserveFor(uint32_t count) const {
    return buffer_ != nullptr || count < kBlindReserve ? count : kBlindReserve;
  }

  void enter() {
    if (++depth_ > kMaxDepth) detail::throwTooDeep(kMaxDepth);
  }
  void leave() { --depth_; }

  // Reads a string: a 4-byte length and the bytes, charged to the memory budget unless `kept` is
  // false (a skipped value that is thrown away). A length beyond the bytes left fails before
  // anything is allocated; without a byte budget the bytes are taken in bounded chunks, so memory
  // grows only as fast as input arrives.
  void readString(std::string& out, bool kept = true) {
    int32_t length = 0;
    protocol_.readI32(length);
    if (length < 0) {
      throw apache::thrift::protocol::TProtocolException(apache::thrift::protocol::TProtocolException::NEGATIVE_SIZE);
    }
    const auto size = uint32_t(length);
    if (buffer_ != nullptr) {
      const uint32_t left = buffer_->available_read();
      if (size > left) detail::throwTooFewBytes("string", size, size, left);
      if (kept) charge("string", size, 1);
      uint32_t got = size;
      const uint8_t* bytes = buffer_->borrow(nullptr, &got);
      out.assign(reinterpret_cast<const char*>(bytes), size);
      buffer_->consume(size);
      return;
    }
    out.clear();
    auto transport = protocol_.getTransport();
    for (uint32_t done = 0; done < size;) {
      const uint32_t chunk = std::min<uint32_t>(size - done, 64 * 1024);
      out.resize(done + chunk);
      transport->readAll(reinterpret_cast<uint8_t*>(out.data()) + done, chunk);
      done += chunk;
    }
  }

  // Headers are read here, field by field, rather than by the protocol: a type code stays a plain
  // byte (hostile input may send any value), a negative count is an IllegalArgumentException, and
  // counts are checked against the bytes left by the caller, in one place. The binary protocol has
  // no framing beyond these headers and a record's stop byte, so there are no matching "end" reads.

  // Reads a list (or set) header and returns its count; the element type is kept for skip.
  uint32_t readListBegin(const char* what = "list") {
    int8_t elementType = 0;
    int32_t size = 0;
    protocol_.readByte(elementType);
    protocol_.readI32(size);
    if (size < 0) detail::throwNegativeSize(what, size);
    lastElementType_ = elementType;
    return uint32_t(size);
  }

  // Reads a map header and returns its count; the key and value types are kept for skip.
  uint32_t readMapBegin() {
    int8_t keyType = 0, valueType = 0;
    int32_t size = 0;
    protocol_.readByte(keyType);
    protocol_.readByte(valueType);
    protocol_.readI32(size);
    if (size < 0) detail::throwNegativeSize("map", size);
    lastKeyType_ = keyType;
    lastElementType_ = valueType;
    return uint32_t(size);
  }

  // Reads a field header: false at the stop field, else true with the type code and id set.
  bool readFieldBegin(int8_t& type, int16_t& id) {
    protocol_.readByte(type);
    if (type == apache::thrift::protocol::T_STOP) return false;
    protocol_.readI16(id);
    return true;
  }

  // Consumes one whole value of wire type `type` and drops it, with the same checks as a read.
  void skip(int8_t type) {
    using namespace apache::thrift::protocol;
    switch (type) {
      case T_BOOL: {
        bool v;
        protocol_.readBool(v);
        return;
      }
      case T_BYTE: {
        int8_t v;
        protocol_.readByte(v);
        return;
      }
      case T_I16: {
        int16_t v;
        protocol_.readI16(v);
        return;
      }
      case T_I32: {
        int32_t v;
        protocol_.readI32(v);
        return;
      }
      case T_I64: {
        int64_t v;
        protocol_.readI64(v);
        return;
      }
      case T_DOUBLE: {
        double v;
        protocol_.readDouble(v);
        return;
      }
      case T_STRING:
        readString(scratch_, false);
        return;
      case T_STRUCT: {
        enter();
        int8_t fieldType = 0;
        int16_t id = 0;
        while (readFieldBegin(fieldType, id)) skip(fieldType);
        leave();
        return;
      }
      case T_MAP: {
        enter();
        const uint32_t size = readMapBegin();
        const int8_t keyType = lastKeyType_, valueType = lastElementType_;
        requireBytes("map", size, minSizeOf(keyType) + minSizeOf(valueType));
        for (uint32_t i = 0; i < size; ++i) {
          skip(keyType);
          skip(valueType);
        }
        leave();
        return;
      }
      case T_SET: {
        enter();
        const uint32_t size = readListBegin("set");  // same header as a list
        const int8_t elementType = lastElementType_;
        requireBytes("set", size, minSizeOf(elementType));
        for (uint32_t i = 0; i < size; ++i) skip(elementType);
        leave();
        return;
      }
      case T_LIST: {
        enter();
        const uint32_t size = readListBegin();
        const int8_t elementType = lastElementType_;
        requireBytes("list", size, minSizeOf(elementType));
        for (uint32_t i = 0; i < size; ++i) skip(elementType);
        leave();
        return;
      }
      default:
        detail::throwUnknownType(type);
    }
  }

 private:
  static int64_t minSizeOf(int8_t type) {
    using namespace apache::thrift::protocol;
    switch (type) {
      case T_BOOL:
      case T_BYTE: return 1;
      case T_I16: return 2;
      case T_I32:
      case T_STRING: return 4;
      case T_I64:
      case T_DOUBLE: return 8;
      case T_STRUCT: return 1;
      case T_SET:
      case T_LIST: return 5;
      case T_MAP: return 6;
      default: detail::throwUnknownType(type);
    }
  }

  static apache::thrift::transport::TMemoryBuffer* memoryBufferOf(P& protocol) {
    using apache::thrift::transport::TMemoryBuffer;
    auto* transport = protocol.getTransport().get();
    if constexpr (std::is_same_v<typename detail::TransportOf<P>::type, TMemoryBuffer>) {
      return static_cast<TMemoryBuffer*>(transport);
    } else {
      return dynamic_cast<TMemoryBuffer*>(transport);
    }
  }

  P& protocol_;
  apache::thrift::transport::TMemoryBuffer* buffer_;
  int64_t memoryLeft_;
  int depth_ = 0;
  int8_t lastKeyType_ = 0;
  int8_t lastElementType_ = 0;
  std::string scratch_;
};

// Writes, reads, compares, hashes and prints any wire value: bool, int32_t, int64_t, std::string, a wire
// enum, a wire record, std::vector and std::unordered_map of those.
class WireCodec {
 public:
  // Writes `value` to `protocol`. A record writes its present fields in id order, then the stop field.
  template <class P, class T>
  static void write(P& protocol, const T& value) {
    using namespace apache::thrift::protocol;
    if constexpr (std::is_same_v<T, bool>) {
      protocol.writeBool(value);
    } else if constexpr (std::is_same_v<T, int32_t>) {
      protocol.writeI32(value);
    } else if constexpr (std::is_same_v<T, int64_t>) {
      protocol.writeI64(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
      protocol.writeString(value);
    } else if constexpr (WireEnumType<T>) {
      protocol.writeI32(WireEnum<T>::value(value));
    } else if constexpr (WireRecord<T>) {
      writeRecord(protocol, value);
    } else if constexpr (detail::IsList<T>::value) {
      protocol.writeListBegin(typeCodeOf<typename T::value_type>(), uint32_t(value.size()));
      for (const auto& element : value) write(protocol, element);
      protocol.writeListEnd();
    } else if constexpr (detail::IsMap<T>::value) {
      protocol.writeMapBegin(typeCodeOf<typename T::key_type>(), typeCodeOf<typename T::mapped_type>(),
                             uint32_t(value.size()));
      for (const auto& [key, mapped] : value) {
        write(protocol, key);
        write(protocol, mapped);
      }
      protocol.writeMapEnd();
    } else if constexpr (detail::IsEncoded<T>::value) {
      if (value.bytes && !value.bytes->empty()) {
        protocol.getTransport()->write(reinterpret_cast<const uint8_t*>(value.bytes->data()),
                                       static_cast<uint32_t>(value.bytes->size()));
      }
    } else {
      static_assert(detail::kDependentFalse<T>, "not a wire type");
    }
  }

  // Reads one value of type T from `protocol`. Throws TApplicationException(PROTOCOL_ERROR) for an
  // unknown enum value, TProtocolException for lengths beyond the buffer or values beyond the memory
  // budget (SIZE_LIMIT), nesting beyond WireReader::kMaxDepth (DEPTH_LIMIT) or an unknown type code
  // (INVALID_DATA), IllegalArgumentException for a negative container size, and TTransportException
  // when the input ends early.
  template <class T, BinaryProtocol P>
  static T read(P& protocol) {
    WireReader<P> reader(protocol);
    T value{};
    readInto(reader, value);
    return value;
  }

  // Reads into `out` with a reader already set up (for nested values).
  template <class T, class P>
  static void readInto(WireReader<P>& reader, T& out) {
    auto& protocol = reader.protocol();
    if constexpr (std::is_same_v<T, bool>) {
      protocol.readBool(out);
    } else if constexpr (std::is_same_v<T, int32_t>) {
      protocol.readI32(out);
    } else if constexpr (std::is_same_v<T, int64_t>) {
      protocol.readI64(out);
    } else if constexpr (std::is_same_v<T, std::string>) {
      reader.readString(out);
    } else if constexpr (WireEnumType<T>) {
      int32_t wire = 0;
      protocol.readI32(wire);
      const auto constant = WireEnum<T>::findByValue(wire);
      if (!constant) detail::throwUnknownEnumValue(WireEnum<T>::typeName(), wire);
      out = *constant;
    } else if constexpr (WireRecord<T>) {
      readRecord(reader, out);
    } else if constexpr (detail::IsList<T>::value) {
      using Element = typename T::value_type;
      reader.enter();
      const uint32_t size = reader.readListBegin();  // element type as declared, not as sent
      reader.requireBytes("list", size, minWireSize<Element>());
      reader.charge("list", size, sizeof(Element));
      out.clear();
      out.reserve(reader.reserveFor(size));
      for (uint32_t i = 0; i < size; ++i) readInto(reader, out.emplace_back());
      reader.leave();
    } else if constexpr (detail::IsMap<T>::value) {
      using Key = typename T::key_type;
      using Mapped = typename T::mapped_type;
      reader.enter();
      const uint32_t size = reader.readMapBegin();
      reader.requireBytes("map", size, minWireSize<Key>() + minWireSize<Mapped>());
      reader.charge("map", size, sizeof(typename T::value_type) + WireReader<P>::kMapEntryOverhead);
      out.clear();
      out.reserve(reader.reserveFor(size));
      for (uint32_t i = 0; i < size; ++i) {
        Key key{};
        readInto(reader, key);
        readInto(reader, out[std::move(key)]);  // a repeated key keeps the later value
      }
      reader.leave();
    } else {
      static_assert(detail::kDependentFalse<T>, "not a wire type");
    }
  }

  // Field by field in id order: both absent, or both present and equal.
  template <WireRecord T>
  static bool equals(const T& a, const T& b) {
    return detail::allFields<T>([&]<size_t I>() {
      using F = std::tuple_element_t<I, detail::FieldsOf<T>>;
      return a.*F::member == b.*F::member;
    });
  }

  // The record hash: h = 16777619, then per field in id order h = (h ^ v) * 0x811C9DC5 (mod 2^32),
  // v being the value's hash when present and 0 when absent.
  template <WireRecord T>
  static int32_t hashCode(const T& record) {
    uint32_t h = 16777619u;
    detail::allFields<T>([&]<size_t I>() {
      using F = std::tuple_element_t<I, detail::FieldsOf<T>>;
      const auto& slot = record.*F::member;
      h = (h ^ (slot ? hashOf(*slot) : 0u)) * 0x811C9DC5u;
      return true;
    });
    return static_cast<int32_t>(h);
  }

  // "Name{field=value, ...}" with absent fields as null and present secret fields as ***.
  template <WireRecord T>
  static std::string toString(const T& record) {
    std::string out;
    appendText(out, record);
    return out;
  }

  // The hash of one value; agrees with ==.
  template <class T>
  static uint32_t hashOf(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      return value ? 1231u : 1237u;
    } else if constexpr (std::is_same_v<T, int32_t>) {
      return uint32_t(value);
    } else if constexpr (std::is_same_v<T, int64_t>) {
      const auto bits = uint64_t(value);
      return uint32_t(bits ^ (bits >> 32));
    } else if constexpr (std::is_same_v<T, std::string>) {
      uint32_t h = 0;
      for (const char c : value) h = 31u * h + uint32_t(static_cast<unsigned char>(c));
      return h;
    } else if constexpr (WireEnumType<T>) {
      return uint32_t(WireEnum<T>::value(value));
    } else if constexpr (WireRecord<T>) {
      return uint32_t(hashCode(value));
    } else if constexpr (detail::IsList<T>::value) {
      uint32_t h = 1;
      for (const auto& element : value) h = 31u * h + hashOf(element);
      return h;
    } else if constexpr (detail::IsMap<T>::value) {
      uint32_t h = 0;  // independent of iteration order
      for (const auto& [key, mapped] : value) h += hashOf(key) ^ hashOf(mapped);
      return h;
    } else {
      static_assert(detail::kDependentFalse<T>, "not a wire type");
    }
  }

 private:
  template <class P, WireRecord T>
  static void writeRecord(P& protocol, const T& record) {
    [[maybe_unused]] static constexpr auto kFields = T::fields();
    protocol.writeStructBegin(detail::recordName<T>().c_str());
    detail::allFields<T>([&]<size_t I>() {
      using F = std::tuple_element_t<I, detail::FieldsOf<T>>;
      const auto& slot = record.*F::member;
      if (slot) {
        protocol.writeFieldBegin(std::get<I>(kFields).name, typeCodeOf<detail::FieldValue<F>>(), F::id);
        write(protocol, *slot);
        protocol.writeFieldEnd();
      }
      return true;
    });
    protocol.writeFieldStop();
    protocol.writeStructEnd();
  }

  template <WireRecord T, class P>
  static void readRecord(WireReader<P>& reader, T& record) {
    reader.enter();
    int8_t type = 0;
    int16_t id = 0;
    while (reader.readFieldBegin(type, id)) {
      const bool known = detail::anyField<T>([&]<size_t I>() {
        using F = std::tuple_element_t<I, detail::FieldsOf<T>>;
        using V = detail::FieldValue<F>;
        if (id != F::id || type != typeCodeOf<V>()) return false;
        readInto(reader, (record.*F::member).emplace());  // a repeated id replaces the earlier value
        return true;
      });
      if (!known) reader.skip(type);  // unknown id, or a known id with another type
    }
    reader.leave();
  }

  template <class T>
  static void appendText(std::string& out, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      out += value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) {
      char digits[24];
      const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
      out.append(digits, end);
    } else if constexpr (std::is_same_v<T, std::string>) {
      out += value;
    } else if constexpr (WireEnumType<T>) {
      const auto name = WireEnum<T>::name(value);
      if (name.empty()) {
        appendText(out, WireEnum<T>::value(value));  // not a constant: show the number
      } else {
        out += name;
      }
    } else if constexpr (WireRecord<T>) {
      [[maybe_unused]] static constexpr auto kFields = T::fields();
      out += detail::recordName<T>();
      out += '{';
      detail::allFields<T>([&]<size_t I>() {
        using F = std::tuple_element_t<I, detail::FieldsOf<T>>;
        const auto& def = std::get<I>(kFields);
        if constexpr (I > 0) out += ", ";
        out += def.name;
        out += '=';
        const auto& slot = value.*F::member;
        if (!slot) {
          out += "null";
        } else if (def.secret) {
          out += "***";
        } else {
          appendText(out, *slot);
        }
        return true;
      });
      out += '}';
    } else if constexpr (detail::IsList<T>::value) {
      out += '[';
      bool first = true;
      for (const auto& element : value) {
        if (!first) out += ", ";
        first = false;
        appendText(out, element);
      }
      out += ']';
    } else if constexpr (detail::IsMap<T>::value) {
      out += '{';
      bool first = true;
      for (const auto& [key, mapped] : value) {
        if (!first) out += ", ";
        first = false;
        appendText(out, key);
        out += '=';
        appendText(out, mapped);
      }
      out += '}';
    } else {
      static_assert(detail::kDependentFalse<T>, "not a wire type");
    }
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty
