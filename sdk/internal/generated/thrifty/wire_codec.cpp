/*
 * Builds the messages and throws the exceptions for checks that fail while WireReader and
 * WireCodec read a value. None of these functions returns, and the callers rely on that to stop
 * before they allocate or read on.
 */
#include "sdk/internal/generated/thrifty/wire_codec.h"

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::generated::thrifty::detail {

using apache::thrift::TApplicationException;
using apache::thrift::protocol::TProtocolException;

// One unknown number fails the whole read, not just its field.
void throwUnknownEnumValue(const std::string& enumName, int32_t value) {
  throw TApplicationException(TApplicationException::PROTOCOL_ERROR,
                              "Unexpected value for enum-type " + enumName + ": " + std::to_string(value));
}

// Serves container counts only; readString reports a negative length as a TProtocolException.
void throwNegativeSize(const char* container, int32_t size) {
  throw core::exception::IllegalArgumentException("Negative " + std::string(container) + " size: " +
                                                  std::to_string(size));
}

// A list of 10 int32_t values with 12 bytes left needs 40 and ends here.
void throwTooFewBytes(const char* what, int64_t count, int64_t needed, int64_t left) {
  throw TProtocolException(TProtocolException::SIZE_LIMIT,
                           std::string(what) + " of size " + std::to_string(count) + " needs at least " +
                               std::to_string(needed) + " bytes, only " + std::to_string(left) + " left");
}

// Shares SIZE_LIMIT with throwTooFewBytes, so only the message tells them apart.
void throwOverMemoryBudget(const char* what, int64_t count, int64_t needed, int64_t left) {
  throw TProtocolException(TProtocolException::SIZE_LIMIT,
                           std::string(what) + " of size " + std::to_string(count) + " needs " + std::to_string(needed) +
                               " bytes of memory, only " + std::to_string(left) + " left of the read's memory budget");
}

void throwTooDeep(int limit) {
  throw TProtocolException(TProtocolException::DEPTH_LIMIT,
                           "Nesting deeper than " + std::to_string(limit) + " levels");
}

// A skipped list with an unknown element type ends here even when its count is 0.
void throwUnknownType(int typeCode) {
  throw TProtocolException(TProtocolException::INVALID_DATA, "Unknown type code " + std::to_string(typeCode));
}

}  // namespace tellovant::sdk::internal::generated::thrifty::detail
