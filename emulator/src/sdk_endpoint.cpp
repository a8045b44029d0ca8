/*
 * Answers one SDK request: handle reads the message header, scans the arguments, logs a masked
 * record, then refuses the call, applies a fault or lets the generated processor run the handler.
 * The record is logged before a reply is chosen, so refused requests are in it too. Another
 * content type or an unreadable header gets an HTTP 400, while a wrong message type or malformed
 * arguments come back as status 200 with a Thrift exception message.
 */
#include "emulator/src/sdk_endpoint.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include <thrift/TApplicationException.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "emulator/src/message_header.h"
#include "emulator/src/request_guard.h"

namespace tellovant::emulator {

namespace {

using apache::thrift::TApplicationException;
using apache::thrift::TException;
using apache::thrift::protocol::TBinaryProtocolT;
using apache::thrift::protocol::TMessageType;
using apache::thrift::transport::TMemoryBuffer;
using Protocol = TBinaryProtocolT<TMemoryBuffer>;

// The buffer only observes the bytes: nothing is copied, so the string must outlive it and stay
// unchanged. The const_cast is there for the constructor's signature; the buffer is used for
// reading.
std::shared_ptr<TMemoryBuffer> observe(const std::string& bytes) {
  return std::make_shared<TMemoryBuffer>(reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())),
                                         static_cast<uint32_t>(bytes.size()), TMemoryBuffer::OBSERVE);
}

std::shared_ptr<Protocol> writerOf(const std::shared_ptr<TMemoryBuffer>& buffer, bool strict) {
  return std::make_shared<Protocol>(buffer, 0, 0, /*strict_read=*/false, strict);
}

SdkReply thriftReply(std::string body) {
  return {200, SdkEndpoint::kContentType, std::move(body), std::chrono::milliseconds(0)};
}

SdkReply textReply(int status, std::string text) {
  return {status, "text/plain", std::move(text), std::chrono::milliseconds(0)};
}

std::string exceptionMessage(const std::string& function, int32_t sequenceId, bool strict,
                             TApplicationException::TApplicationExceptionType type, const std::string& message) {
  auto buffer = std::make_shared<TMemoryBuffer>();
  auto protocol = writerOf(buffer, strict);
  protocol->writeMessageBegin(function, apache::thrift::protocol::T_EXCEPTION, sequenceId);
  TApplicationException(type, message).write(protocol.get());
  protocol->writeMessageEnd();
  return buffer->getBufferAsString();
}

// A reply whose result struct holds only the error report, field 1, as every function but echo
// declares it.
std::string errorsMessage(const std::string& function, int32_t sequenceId, bool strict, const olvex::THErrors& errors) {
  auto buffer = std::make_shared<TMemoryBuffer>();
  auto protocol = writerOf(buffer, strict);
  protocol->writeMessageBegin(function, apache::thrift::protocol::T_REPLY, sequenceId);
  // The binary protocol writes nothing for struct and field names. The field goes out as type byte
  // 12 and id 1, and the stop byte has to follow it, or a reader would run on past the struct.
  protocol->writeStructBegin("result");
  protocol->writeFieldBegin("errors", apache::thrift::protocol::T_STRUCT, 1);
  errors.write(protocol.get());
  protocol->writeFieldEnd();
  protocol->writeFieldStop();
  protocol->writeStructEnd();
  protocol->writeMessageEnd();
  return buffer->getBufferAsString();
}

// The same message under another name or sequence id.
std::string withHeader(const std::string& message, const std::string& function, int32_t sequenceId) {
  // header.size is that of the old header, so the rest is cut off before the new name, possibly of
  // another length, goes in front. The strict or non-strict form of the message is kept.
  MessageHeader header = MessageHeader::read(message);
  const std::string rest = message.substr(header.size);
  header.name = function;
  header.sequenceId = sequenceId;
  return header.write(header.strict) + rest;
}

// Where each function's arguments hold secrets: the session id, the user's password, the access
// tokens of identities and purchase receipts. The session id comes first.
const std::vector<FieldPath>& secretPathsOf(const std::string& function) {
  // The lists are static because they are returned by reference. Names not listed below fall back
  // to {1}, so a function with a secret elsewhere needs a list of its own, or that secret would be
  // logged in clear text.
  static const std::vector<FieldPath> none;
  static const std::vector<FieldPath> authentication = {{1, 3}};
  static const std::vector<FieldPath> session = {{1}};
  static const std::vector<FieldPath> userUpdate = {{1}, {2, 2}, {2, 8, 3}};
  static const std::vector<FieldPath> identity = {{1}, {2, 3}};
  static const std::vector<FieldPath> receipt = {{1}, {2}};
  if (function == "echo") return none;
  if (function == "authenticateSdk") return authentication;
  if (function == "updateUser") return userUpdate;
  if (function == "addIdentity" || function == "removeIdentity" || function == "getPrivateUserByIdentity") {
    return identity;
  }
  if (function == "validateIAP" || function == "parseIAP") return receipt;
  return session;
}

// The message with each of the strings replaced by its masked text (and its length prefix with it).
std::string masked(const std::string& message, const std::vector<FoundString>& secrets) {
  std::string result;
  std::size_t copied = 0;
  for (const FoundString& secret : secrets) {
    const std::string text = MaskedSecret::of(std::string_view(message).substr(secret.offset, secret.size)).text();
    // The four bytes before the text are its length and are replaced too. For a secret of 5 bytes
    // at offset 20, the message is copied up to byte 16, then come the length 23 and the
    // 23-character mask, and copying resumes at 25. This relies on the strings being in message
    // order and not overlapping.
    result.append(message, copied, secret.offset - 4 - copied);
    const auto size = static_cast<uint32_t>(text.size());
    for (int shift = 24; shift >= 0; shift -= 8) result += static_cast<char>((size >> shift) & 0xff);
    result += text;
    copied = secret.offset + secret.size;
  }
  result.append(message, copied, std::string::npos);
  return result;
}

}  // namespace

SdkEndpoint::SdkEndpoint(EmulatorState& state, FeatureStores& stores, FaultSwitches& faults, RequestLog& log)
    : faults_(faults), log_(log), handler_(std::make_shared<OlvexHandler>(state, stores)), processor_(handler_) {}

bool SdkEndpoint::isThriftContentType(std::string_view value) {
  std::string lower(value);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Only the given value is lower-cased, so kContentType must itself be lower case. A value that
  // goes on with a semicolon or a space, as before a charset parameter, passes; a longer type name
  // with the same start does not.
  const std::string expected = kContentType;
  if (lower.compare(0, expected.size(), expected) != 0) return false;
  return lower.size() == expected.size() || lower[expected.size()] == ';' || lower[expected.size()] == ' ';
}

// These two are the functions whose path list does not start with {1}. Both places must agree, as
// handle takes path 0 for the session id.
bool SdkEndpoint::carriesSession(const std::string& function) {
  return function != "echo" && function != "authenticateSdk";
}

SdkReply SdkEndpoint::handle(std::vector<std::pair<std::string, std::string>> headers, std::string body) {
  RecordedRequest request;
  request.headers = std::move(headers);
  const bool thriftContent = isThriftContentType(request.header("Content-Type").value_or(""));
  std::optional<MessageHeader> header;
  std::string unreadable;
  std::optional<std::string> malformed;
  try {
    // header is set only once the read succeeds, so the catch block can tell a bad header from bad
    // arguments. The name and sequence id are recorded before the scan, so they stay in the log
    // when it throws.
    header = MessageHeader::read(body);
    request.function = header->name;
    request.sequenceId = header->sequenceId;
    request.strictHeader = header->strict;
    const std::vector<FoundString> secrets = scanArguments(body, header->size, secretPathsOf(header->name));
    // Strings come in message order, so the first counts as the session id only if it was found at
    // path 0.
    if (carriesSession(header->name) && !secrets.empty() && secrets.front().path == 0) {
      request.sessionId = MaskedSecret::of(std::string_view(body).substr(secrets.front().offset, secrets.front().size));
    }
    if (thriftContent) request.body = masked(body, secrets);
  } catch (const TException& e) {
    if (header) {
      malformed = e.what();
    } else {
      unreadable = e.what();
    }
  }
  // request is moved away here; the code below uses header, which has its own copy of the name.
  log_.record(std::move(request));

  if (!thriftContent) return textReply(400, std::string("Content-Type must be ") + kContentType);
  if (!header) return textReply(400, "Malformed Thrift message: " + unreadable);

  const bool strict = strictReplies_;
  const std::string& function = header->name;
  const int32_t sequenceId = header->sequenceId;
  if (header->type != apache::thrift::protocol::T_CALL) {
    return thriftReply(exceptionMessage(function, sequenceId, strict, TApplicationException::INVALID_MESSAGE_TYPE,
                                        "Expected a call message"));
  }
  if (malformed) {
    return thriftReply(exceptionMessage(function, sequenceId, strict, TApplicationException::PROTOCOL_ERROR,
                                        "Malformed arguments: " + *malformed));
  }

  // Requests refused above do not reach the fault switches.
  const std::optional<Fault> fault = faults_.take(function, carriesSession(function));
  if (fault) {
    // These faults answer without running the handler; the others fall through, let the call run,
    // and spoil or delay its reply afterwards.
    switch (fault->kind()) {
      case Fault::Kind::kExpiredSession:
      case Fault::Kind::kServerError:
        return thriftReply(errorsMessage(function, sequenceId, strict, fault->errors()));
      case Fault::Kind::kHttpStatus:
        return textReply(fault->httpStatus(), "Emulated HTTP status " + std::to_string(fault->httpStatus()));
      case Fault::Kind::kGarbageBody:
        return thriftReply(fault->body());
      case Fault::Kind::kApplicationException:
        return thriftReply(
            exceptionMessage(function, sequenceId, strict, TApplicationException::INTERNAL_ERROR, fault->message()));
      default:
        break;
    }
  }

  SdkReply reply = thriftReply(process(body, function, sequenceId, strict));
  if (!fault) return reply;
  switch (fault->kind()) {
    case Fault::Kind::kDelay:
      reply.delay = fault->delay();
      break;
    case Fault::Kind::kTruncatedBody:
      reply.body.resize(reply.body.size() / 2);
      break;
    case Fault::Kind::kWrongSequenceId:
      reply.body = withHeader(reply.body, function, sequenceId + 1);
      break;
    case Fault::Kind::kWrongFunctionName:
      reply.body = withHeader(reply.body, fault->functionName(function), sequenceId);
      break;
    default:
      break;
  }
  return reply;
}

std::string SdkEndpoint::process(const std::string& body, const std::string& function, int32_t sequenceId,
                                 bool strict) {
  auto output = std::make_shared<TMemoryBuffer>();
  try {
    // The processor reads the whole message again, its header included. Its return value is not
    // used; an empty output is what shows that no reply was written.
    processor_.process(guardedReader(observe(body), body.size()), writerOf(output, strict), nullptr);
  } catch (const TException& e) {
    // Whatever was written to output before the throw is dropped; the exception message is built
    // in a buffer of its own.
    return exceptionMessage(function, sequenceId, strict, TApplicationException::PROTOCOL_ERROR,
                            std::string("Malformed arguments: ") + e.what());
  }
  std::string reply = output->getBufferAsString();
  if (reply.empty()) {
    return exceptionMessage(function, sequenceId, strict, TApplicationException::INTERNAL_ERROR, "No reply");
  }
  return reply;
}

}  // namespace tellovant::emulator
