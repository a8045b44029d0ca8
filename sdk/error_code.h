// The SDK's error codes. Codes travel as plain 32-bit integers; a number not listed here is not a code
// of the library.
#pragma once

#include <cstdint>

namespace tellovant::sdk {

// Gives the library's failures fixed numbers as compile-time constants; the deleted constructor
// keeps the struct from being instantiated. The numbers are neither contiguous nor declared in
// ascending order: 100 to 103 stand after 211, and 210 and 802 have no name. Whether a number is
// listed here can therefore not be told by a range check.
struct ErrorCode {
  ErrorCode() = delete;

  // Zero, so a code that was value-initialised and never set reads as UNKNOWN.
  static constexpr int32_t UNKNOWN = 0;
  static constexpr int32_t GENERIC_COMMUNICATION_ERROR = 1;
  static constexpr int32_t UNCAUGHT_EXCEPTION = 42;
  static constexpr int32_t ACTION_DENIED = 201;
  static constexpr int32_t SDK_NOT_INITIALIZED = 202;
  static constexpr int32_t SDK_INITIALIZATION_FAILED = 203;
  static constexpr int32_t ILLEGAL_ARGUMENT = 204;
  static constexpr int32_t ILLEGAL_STATE = 205;
  static constexpr int32_t NULL_POINTER = 206;
  static constexpr int32_t NOT_FOUND = 207;
  static constexpr int32_t USER_IS_BANNED = 208;
  static constexpr int32_t PLATFORM_DISABLED = 209;
  static constexpr int32_t USERID_TOKEN_MISMATCH = 211;
  static constexpr int32_t INVITE_CANCELLED = 100;
  static constexpr int32_t USER_CONFLICT = 101;
  static constexpr int32_t NO_REFERRER_MATCH = 102;
  static constexpr int32_t OOM = 103;
  static constexpr int32_t CONNECTION_TIMEOUT = 701;
  static constexpr int32_t NO_INTERNET = 702;
  static constexpr int32_t TRANSPORT_CLOSED = 703;
  static constexpr int32_t MEDIAUPLOAD_FAILED = 800;
  static constexpr int32_t MEDIAUPLOAD_RESOURCE_NOT_READY = 801;
  static constexpr int32_t MEDIAUPLOAD_FILE_SIZE_OVER_LIMIT = 803;
};

}  // namespace tellovant::sdk
