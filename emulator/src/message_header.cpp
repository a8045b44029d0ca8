/*
 * Parses and writes the header that starts a Thrift binary message. Parsing moves one offset
 * through the bytes, and each field checks what is left before taking it, so a cut-off message
 * ends in an exception instead of a read past its end. The top bit of the first word decides the
 * form and with it the order of name and type; the final offset becomes the header's size. Writing
 * is left to Thrift's own protocol class.
 */
#include "emulator/src/message_header.h"

#include <memory>

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/Thrift.h>
#include <thrift/protocol/TProtocolException.h>
#include <thrift/transport/TBufferTransports.h>

namespace tellovant::emulator {

namespace {

using apache::thrift::protocol::TProtocolException;

constexpr uint32_t kVersionMask = 0xffff0000;
constexpr uint32_t kVersion1 = 0x80010000;

// Reads the header's fields from the start of a message, refusing what is no header. Read by hand
// rather than through the Thrift runtime, which turns any byte into a message type.
class HeaderReader {
 public:
  // Keeps only a reference, so the message must outlive the reader.
  explicit HeaderReader(const std::string& message) : message_(message) {}

  uint32_t word() {
    need(4, "word");
    uint32_t value = 0;
    // Big-endian: the bytes 80 01 00 02 give 0x80010002. Without the cast, a byte from 0x80 up
    // could be sign-extended where char is signed and overwrite the higher bits.
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<uint8_t>(message_[offset_++]);
    return value;
  }

  uint8_t byte() {
    need(1, "message type");
    return static_cast<uint8_t>(message_[offset_++]);
  }

  std::string text(uint32_t size) {
    // Only a strict header can fail here; in the other form the top bit is already known to be
    // clear.
    if (size > 0x7fffffff) throw TProtocolException(TProtocolException::NEGATIVE_SIZE, "Negative name length");
    need(size, "name");
    std::string value = message_.substr(offset_, size);
    offset_ += size;
    return value;
  }

  std::size_t offset() const { return offset_; }

 private:
  void need(std::size_t size, const char* what) {
    // The offset never passes the message's size, so the subtraction can not wrap around.
    if (message_.size() - offset_ < size) {
      throw TProtocolException(TProtocolException::INVALID_DATA,
                               std::string("The message ends inside its header (") + what + ")");
    }
  }

  const std::string& message_;
  std::size_t offset_ = 0;
};

apache::thrift::protocol::TMessageType messageType(uint8_t type) {
  switch (type) {
    case apache::thrift::protocol::T_CALL:
    case apache::thrift::protocol::T_REPLY:
    case apache::thrift::protocol::T_EXCEPTION:
    case apache::thrift::protocol::T_ONEWAY:
      return static_cast<apache::thrift::protocol::TMessageType>(type);
    default:
      throw TProtocolException(TProtocolException::INVALID_DATA, "Unknown message type " + std::to_string(type));
  }
}

}  // namespace

MessageHeader MessageHeader::read(const std::string& message) {
  HeaderReader reader(message);
  MessageHeader header;
  const uint32_t first = reader.word();
  header.strict = (first & 0x80000000) != 0;
  uint8_t type = 0;
  if (header.strict) {
    if ((first & kVersionMask) != kVersion1) {
      throw TProtocolException(TProtocolException::BAD_VERSION, "Bad version identifier");
    }
    // The low byte of the version word is the type: 0x80010002 is a reply.
    type = static_cast<uint8_t>(first & 0xff);
    header.name = reader.text(reader.word());
  } else {
    // Here the first word is itself the name's length: for "ping" it is 4, and the header takes 4
    // + 4 + 1 + 4 = 13 bytes.
    header.name = reader.text(first);
    type = reader.byte();
  }
  header.type = messageType(type);
  header.sequenceId = static_cast<int32_t>(reader.word());
  header.size = reader.offset();
  return header;
}

std::string MessageHeader::write(bool strictForm) const {
  auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
  // The zeros set no limit on string and container sizes; the last two flags are strict reading,
  // unused here, and strict writing.
  apache::thrift::protocol::TBinaryProtocolT<apache::thrift::transport::TMemoryBuffer> protocol(buffer, 0, 0, false,
                                                                                               strictForm);
  protocol.writeMessageBegin(name, type, sequenceId);
  return buffer->getBufferAsString();
}

}  // namespace tellovant::emulator
