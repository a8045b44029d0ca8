// The header of one Thrift binary-protocol message: name, type and sequence id, in the strict form
// (version word first) or the non-strict one (name length first). Reads from and writes to byte
// strings; a plain value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <thrift/protocol/TProtocol.h>

namespace tellovant::emulator {

struct MessageHeader {
  std::string name;
  apache::thrift::protocol::TMessageType type = apache::thrift::protocol::T_CALL;
  int32_t sequenceId = 0;
  bool strict = false;
  // Bytes the header takes at the start of the message.
  std::size_t size = 0;

  // Reads the header at the start of `message`, accepting both forms. Throws
  // apache::thrift::TException when the bytes are no header (too short, a bad version, a name
  // longer than the message, a type that names no kind of message).
  static MessageHeader read(const std::string& message);
  // The header's bytes, in the strict or non-strict form.
  std::string write(bool strictForm) const;
};

}  // namespace tellovant::emulator
