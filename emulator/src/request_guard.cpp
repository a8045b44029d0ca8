/*
 * Checks a call's arguments twice: Scanner walks the raw bytes by the types they announce, and
 * GuardedProtocol repeats the checks on what the generated code reads. Both go through knownType
 * and checkedCount, so the two passes share one rule for type bytes and one for container sizes.
 * Each pass keeps its own spent_ total, which grows over the whole message and is not reset, so a
 * Scanner or a GuardedProtocol serves one message.
 */
#include "emulator/src/request_guard.h"

#include <map>
#include <string>

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/Thrift.h>
#include <thrift/protocol/TProtocolException.h>

#include "olvex_types.h"

namespace tellovant::emulator {

namespace {

using apache::thrift::protocol::TProtocolException;
using apache::thrift::protocol::TType;
using apache::thrift::transport::TMemoryBuffer;

// What one container element may cost once decoded: no element type of any request is larger.
constexpr std::size_t kElementCost = 256;
// checkedCount charges 256 bytes per element whatever its type, so a larger element type would
// make the budget too low an estimate; these asserts stop the build instead.
static_assert(sizeof(olvex::THAnalyticsBaseEvent) <= kElementCost && sizeof(olvex::THIdentity) <= kElementCost &&
              sizeof(olvex::THMention) <= kElementCost && sizeof(std::string) <= kElementCost);
// A map entry: the tree node's links and colour, then the key and the value.
static_assert(4 * sizeof(void*) + sizeof(std::pair<const std::string, std::string>) <= kElementCost);
static_assert(4 * sizeof(void*) + sizeof(std::pair<const int32_t, std::map<int32_t, std::string>>) <= kElementCost);

// The type a type byte names; throws for bytes that name no type a value can have.
TType knownType(int8_t byte) {
  switch (byte) {
    case apache::thrift::protocol::T_BOOL:
    case apache::thrift::protocol::T_BYTE:
    case apache::thrift::protocol::T_DOUBLE:
    case apache::thrift::protocol::T_I16:
    case apache::thrift::protocol::T_I32:
    case apache::thrift::protocol::T_I64:
    case apache::thrift::protocol::T_STRING:
    case apache::thrift::protocol::T_STRUCT:
    case apache::thrift::protocol::T_MAP:
    case apache::thrift::protocol::T_SET:
    case apache::thrift::protocol::T_LIST:
      return static_cast<TType>(byte);
    default:
      throw TProtocolException(TProtocolException::INVALID_DATA,
                               "Unknown type " + std::to_string(static_cast<uint8_t>(byte)));
  }
}

// The fewest bytes a value of `type` takes.
std::size_t minimumSize(TType type) {
  // A string can be just its four-byte length, a map two type bytes and a four-byte count. The
  // default covers bool, byte and an empty struct, which is a lone stop byte. Scanner also skips
  // values by these numbers, so for the fixed-size types they must be exact.
  switch (type) {
    case apache::thrift::protocol::T_I16:
      return 2;
    case apache::thrift::protocol::T_I32:
    case apache::thrift::protocol::T_STRING:
      return 4;
    case apache::thrift::protocol::T_DOUBLE:
    case apache::thrift::protocol::T_I64:
      return 8;
    case apache::thrift::protocol::T_MAP:
      return 6;
    case apache::thrift::protocol::T_SET:
    case apache::thrift::protocol::T_LIST:
      return 5;
    default:
      return 1;
  }
}

// The element count a container announces, checked: not negative, its elements of at least
// `elementSize` bytes each fitting in the `left` bytes, and their decoded cost within the budget
// `spent` draws on.
uint32_t checkedCount(int32_t count, std::size_t elementSize, std::size_t left, std::size_t& spent) {
  if (count < 0) throw TProtocolException(TProtocolException::NEGATIVE_SIZE, "Negative container size");
  const auto elements = static_cast<std::size_t>(count);
  // Example: 100 entries of i32 to string need at least 100 * (4 + 4) = 800 bytes, so with 799
  // left the map is refused before anything is allocated for it.
  if (elements * elementSize > left) {
    throw TProtocolException(TProtocolException::SIZE_LIMIT,
                             "Container of " + std::to_string(count) + " elements longer than the message");
  }
  // Dividing what is left of the budget avoids a product that could overflow. With 16 MiB and 256
  // bytes an element, all containers of one message together may hold 65536 elements.
  if (elements > (kMaxDecodedBytes - spent) / kElementCost) {
    throw TProtocolException(TProtocolException::SIZE_LIMIT, "Containers too large to decode");
  }
  spent += elements * kElementCost;
  return static_cast<uint32_t>(count);
}

// Recursive walk over one arguments struct that stores positions, not values. path_ holds the
// field ids leading to the current value. The message and the path list are held by view and by
// reference, so both must outlive the scanner. run moves its results out and is good for one call.
class Scanner {
 public:
  Scanner(std::string_view message, std::size_t offset, const std::vector<FieldPath>& paths)
      : message_(message), offset_(offset), paths_(paths) {}

  std::vector<FoundString> run() {
    structure(1);
    return std::move(found_);
  }

 private:
  void structure(int depth) {
    checkDepth(depth);
    while (true) {
      // A stop byte ends the struct and has no field id after it, so it is tested before the id is
      // read.
      const int8_t byte = next<int8_t>();
      if (byte == apache::thrift::protocol::T_STOP) return;
      const TType type = knownType(byte);
      // Only fields push an id; containers call value with the path unchanged, so strings in a
      // list match the list field's own path.
      path_.push_back(next<int16_t>());
      value(type, depth);
      path_.pop_back();
    }
  }

  void value(TType type, int depth) {
    switch (type) {
      case apache::thrift::protocol::T_STRING: {
        const int32_t size = next<int32_t>();
        if (size < 0) throw TProtocolException(TProtocolException::NEGATIVE_SIZE, "Negative string size");
        skip(static_cast<std::size_t>(size));
        for (std::size_t i = 0; i < paths_.size(); ++i) {
          if (paths_[i] == path_) found_.push_back({i, offset_ - static_cast<std::size_t>(size), std::size_t(size)});
        }
        return;
      }
      case apache::thrift::protocol::T_STRUCT:
        return structure(depth + 1);
      case apache::thrift::protocol::T_MAP: {
        // A container is a level of its own: a list in the arguments struct is level 2 and a
        // struct inside it level 3. Checking here also bounds the recursion for containers nested
        // directly in containers.
        checkDepth(depth + 1);
        const TType key = knownType(next<int8_t>());
        const TType mapped = knownType(next<int8_t>());
        const uint32_t count = checkedCount(next<int32_t>(), minimumSize(key) + minimumSize(mapped), left(), spent_);
        for (uint32_t i = 0; i < count; ++i) {
          value(key, depth + 1);
          value(mapped, depth + 1);
        }
        return;
      }
      case apache::thrift::protocol::T_SET:
      case apache::thrift::protocol::T_LIST: {
        checkDepth(depth + 1);
        const TType element = knownType(next<int8_t>());
        const uint32_t count = checkedCount(next<int32_t>(), minimumSize(element), left(), spent_);
        for (uint32_t i = 0; i < count; ++i) value(element, depth + 1);
        return;
      }
      default:
        return skip(minimumSize(type));
    }
  }

  static void checkDepth(int depth) {
    if (depth > kMaxArgumentDepth) throw TProtocolException(TProtocolException::DEPTH_LIMIT, "Nested too deep");
  }

  std::size_t left() const { return message_.size() - offset_; }

  void skip(std::size_t size) {
    if (size > left()) throw TProtocolException(TProtocolException::INVALID_DATA, "The arguments end too soon");
    offset_ += size;
  }

  // The big-endian integer at the current position.
  template <class Int>
  Int next() {
    // Skipping first checks the bounds, then the bytes are read back from behind offset_. The
    // bytes 01 02 give 258 as int16_t; the uint8_t cast keeps a byte of 0x80 or more from
    // sign-extending over the higher bits.
    skip(sizeof(Int));
    uint64_t value = 0;
    for (std::size_t i = offset_ - sizeof(Int); i < offset_; ++i) value = (value << 8) | uint8_t(message_[i]);
    return static_cast<Int>(value);
  }

  const std::string_view message_;
  std::size_t offset_;
  const std::vector<FieldPath>& paths_;
  FieldPath path_;
  std::vector<FoundString> found_;
  std::size_t spent_ = 0;
};

using BinaryProtocol = apache::thrift::protocol::TBinaryProtocolT<TMemoryBuffer>;

// The binary protocol with its type bytes and container sizes checked. The generated code reaches
// these through the _virt functions; skip reaches them by name.
class GuardedProtocol final : public BinaryProtocol {
 public:
  // The message size serves as both the string and the container limit. The base class holds the
  // shared pointer, so the raw buffer_ stays valid for the protocol's lifetime.
  GuardedProtocol(std::shared_ptr<TMemoryBuffer> buffer, int32_t limit)
      : BinaryProtocol(buffer, limit, limit, /*strict_read=*/false, /*strict_write=*/true), buffer_(buffer.get()) {}

  uint32_t readFieldBegin(std::string& /*name*/, TType& type, int16_t& id) {
    int8_t byte = 0;
    uint32_t read = readByte(byte);
    if (byte == apache::thrift::protocol::T_STOP) {
      type = apache::thrift::protocol::T_STOP;
      id = 0;
      return read;
    }
    type = knownType(byte);
    return read + readI16(id);
  }

  uint32_t readMapBegin(TType& key, TType& value, uint32_t& size) {
    int8_t keyByte = 0;
    int8_t valueByte = 0;
    int32_t count = 0;
    uint32_t read = readByte(keyByte);
    read += readByte(valueByte);
    read += readI32(count);
    key = knownType(keyByte);
    value = knownType(valueByte);
    // An entry takes at least one byte for the key and one for the value, whatever types the
    // schema gives them.
    size = checkedCount(count, 2, buffer_->available_read(), spent_);
    return read;
  }

  uint32_t readListBegin(TType& element, uint32_t& size) { return readElements(element, size); }
  uint32_t readSetBegin(TType& element, uint32_t& size) { return readElements(element, size); }

  // The base class's _virt versions call TBinaryProtocolT's own methods, so without these
  // overrides the generated code would bypass the checks.
  uint32_t readFieldBegin_virt(std::string& name, TType& type, int16_t& id) override {
    return readFieldBegin(name, type, id);
  }
  uint32_t readMapBegin_virt(TType& key, TType& value, uint32_t& size) override {
    return readMapBegin(key, value, size);
  }
  uint32_t readListBegin_virt(TType& element, uint32_t& size) override { return readListBegin(element, size); }
  uint32_t readSetBegin_virt(TType& element, uint32_t& size) override { return readSetBegin(element, size); }
  // Passing *this with its concrete type makes skip use the checked readers for skipped fields as
  // well.
  uint32_t skip_virt(TType type) override { return apache::thrift::protocol::skip(*this, type); }

 private:
  // Every element takes a byte at least, whatever type the schema gives it.
  uint32_t readElements(TType& element, uint32_t& size) {
    int8_t byte = 0;
    int32_t count = 0;
    uint32_t read = readByte(byte);
    read += readI32(count);
    element = knownType(byte);
    size = checkedCount(count, 1, buffer_->available_read(), spent_);
    return read;
  }

  TMemoryBuffer* buffer_;
  std::size_t spent_ = 0;
};

}  // namespace

std::vector<FoundString> scanArguments(std::string_view message, std::size_t offset,
                                       const std::vector<FieldPath>& paths) {
  return Scanner(message, offset, paths).run();
}

std::shared_ptr<apache::thrift::protocol::TProtocol> guardedReader(std::shared_ptr<TMemoryBuffer> buffer,
                                                                   std::size_t size) {
  return std::make_shared<GuardedProtocol>(std::move(buffer), static_cast<int32_t>(size));
}

}  // namespace tellovant::emulator
