#include "emulator/src/message_header.h"

#include <memory>

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

namespace tellovant::emulator {

namespace {

using apache::thrift::protocol::TBinaryProtocolT;
using apache::thrift::transport::TMemoryBuffer;

}  // namespace

MessageHeader MessageHeader::read(const std::string& message) {
  auto buffer = std::make_shared<TMemoryBuffer>(reinterpret_cast<uint8_t*>(const_cast<char*>(message.data())),
                                                static_cast<uint32_t>(message.size()), TMemoryBuffer::OBSERVE);
  // No text can be longer than the message that holds it.
  const auto limit = static_cast<int32_t>(message.size());
  TBinaryProtocolT<TMemoryBuffer> protocol(buffer, limit, limit, /*strict_read=*/false, /*strict_write=*/true);
  MessageHeader header;
  protocol.readMessageBegin(header.name, header.type, header.sequenceId);
  header.size = message.size() - buffer->available_read();
  // A strict header starts with the version word, whose sign bit is set.
  header.strict = (static_cast<uint8_t>(message[0]) & 0x80) != 0;
  return header;
}

std::string MessageHeader::write(bool strictForm) const {
  auto buffer = std::make_shared<TMemoryBuffer>();
  TBinaryProtocolT<TMemoryBuffer> protocol(buffer, 0, 0, /*strict_read=*/false, strictForm);
  protocol.writeMessageBegin(name, type, sequenceId);
  return buffer->getBufferAsString();
}

}  // namespace tellovant::emulator
