// Random (version 4) UUIDs in their 36-character lower-case text form, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx",
// from the cryptographic random source (RandomBytes). Thread-safe; a forked child never repeats its
// parent's ids.
#pragma once

#include <string>

namespace tellovant::sdk::internal::core::util {

class Uuid {
 public:
  Uuid() = delete;

  // A new random UUID text. Raises RuntimeException when the random source fails.
  static std::string randomText();
};

}  // namespace tellovant::sdk::internal::core::util
