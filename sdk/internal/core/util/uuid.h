// Random (version 4) UUIDs in their 36-character lower-case text form, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx",
// from the cryptographic random source (RandomBytes). Thread-safe; a forked child never repeats its
// parent's ids.
#pragma once

#include <string>
#include <string_view>

namespace tellovant::sdk::internal::core::util {

class Uuid {
 public:
  Uuid() = delete;

  // A new random UUID text. Raises RuntimeException when the random source fails.
  static std::string randomText();
  // Whether `text` has a UUID's text form: 36 characters, hexadecimal digits of either case with
  // dashes at 8, 13, 18 and 23.
  static bool isText(std::string_view text);
};

}  // namespace tellovant::sdk::internal::core::util
