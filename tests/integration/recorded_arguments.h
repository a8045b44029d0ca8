// Reads the arguments of a request the emulator recorded with the Thrift compiler's code, so tests
// can check what the SDK sent independently of the SDK's own codec.
#pragma once

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <memory>
#include <string>

#include "emulator/src/recorded_request.h"

namespace tellovant::integration {

// The arguments of a recorded call, read with the generated `Args` record (OlvexService_<function>_args).
template <class Args>
Args argumentsOf(const emulator::RecordedRequest& request) {
  using apache::thrift::transport::TMemoryBuffer;
  auto buffer = std::make_shared<TMemoryBuffer>(reinterpret_cast<uint8_t*>(const_cast<char*>(request.body.data())),
                                                static_cast<uint32_t>(request.body.size()), TMemoryBuffer::OBSERVE);
  apache::thrift::protocol::TBinaryProtocolT<TMemoryBuffer> protocol(buffer);
  std::string name;
  apache::thrift::protocol::TMessageType type;
  int32_t sequenceId = 0;
  protocol.readMessageBegin(name, type, sequenceId);
  Args args;
  args.read(&protocol);
  return args;
}

}  // namespace tellovant::integration
