// Unguessable texts for the emulator's session ids, passwords and invite tokens: random bits from the
// operating system's generator as lower-case hex. Thread-safe.
#pragma once

#include <string>

namespace tellovant::emulator {

// 128 random bits as 32 hex digits.
std::string randomToken();

}  // namespace tellovant::emulator
