// The generic error kinds the SDK raises and tells apart when it converts a failure into an error code:
// an absent required value, an illegal argument, an illegal state, a socket time-out and other I/O
// failures. RuntimeException is the plain kind for everything else.
#pragma once

#include "sdk/internal/core/exception/throwable.h"

namespace tellovant::sdk::internal::core::exception {

class RuntimeException : public Throwable {
 public:
  using Throwable::Throwable;
};

// A required value was absent (where the system would dereference a null reference).
class NullPointerException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
};

class IllegalArgumentException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
};

class IllegalStateException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
};

// A failure of the network or another input/output channel.
class IOException : public Throwable {
 public:
  using Throwable::Throwable;
};

// The network layer's connect or read time-out.
class SocketTimeoutException : public IOException {
 public:
  using IOException::IOException;
};

}  // namespace tellovant::sdk::internal::core::exception
