// The checks a call's arguments pass before and while the generated code reads them. That code
// trusts its input: it turns any type byte into a TType, sizes a list by its announced count before
// reading one element, and reads elements by the schema's type whatever type the list announces.
//
// scanArguments walks the arguments once, by the types the bytes announce, before the generated
// code sees them: it refuses unknown type bytes, texts and containers longer than the bytes left,
// nesting beyond kMaxArgumentDepth and containers whose elements would cost more memory than
// kMaxDecodedBytes, and finds the strings at given field paths. guardedReader is the protocol the
// generated code then reads through: it applies the same type and size rules to what the code
// actually reads, so a container announcing another element type than the schema's can neither
// smuggle in a bad type byte nor allocate past the budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <thrift/protocol/TProtocol.h>
#include <thrift/transport/TBufferTransports.h>

namespace tellovant::emulator {

// A field of a call's arguments: the field ids from the arguments struct down. Container elements
// add no id, so {2, 8, 3} is field 3 of every element of field 8 of argument 2.
using FieldPath = std::vector<int16_t>;

// One string (or binary) of the arguments found at a path asked for.
struct FoundString {
  std::size_t path = 0;    // index of the path in the list asked for
  std::size_t offset = 0;  // of the string's first byte in the message
  std::size_t size = 0;
};

// Structs and containers nest at most this deep in the arguments.
inline constexpr int kMaxArgumentDepth = 64;
// What the decoded arguments may cost in memory, estimating every container element at the size of
// the largest element type any request holds.
inline constexpr std::size_t kMaxDecodedBytes = 16 * 1024 * 1024;

// Walks the arguments struct starting at `offset` of `message`. Returns the strings found at
// `paths`, in message order. Throws apache::thrift::protocol::TProtocolException for arguments the
// rules above refuse. Takes time linear in the bytes walked.
std::vector<FoundString> scanArguments(std::string_view message, std::size_t offset,
                                       const std::vector<FieldPath>& paths);

// A binary protocol reading `buffer` with the rules above, for one message of `size` bytes (no text
// or container in it can be longer). It throws TProtocolException where the rules refuse.
std::shared_ptr<apache::thrift::protocol::TProtocol> guardedReader(
    std::shared_ptr<apache::thrift::transport::TMemoryBuffer> buffer, std::size_t size);

}  // namespace tellovant::emulator
