// The size a property list may have before it is parsed. A property-list file can describe far more
// than its own bytes (the binary form lets many places refer to one object, so a small file can stand
// for a tree of billions of nodes) or nest so deep that a recursive parser runs out of stack. Both
// forms are measured here without recursion and in time linear in the bytes, before libplist, which
// has no limits of its own, sees them. Stateless; safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tellovant::hostkit {

class PropertyListBounds {
 public:
  PropertyListBounds() = delete;

  // The largest file read, and the largest content a binary file may describe once every object it
  // refers to more than once is counted at each place it appears (texts and data by their bytes).
  static constexpr size_t MAX_BYTES = 32u << 20;
  // The most values (keys included) a list may hold, counted the same way.
  static constexpr uint64_t MAX_NODES = 1'000'000;
  // The deepest nesting: the top-level dictionary is level 1, a value in it level 2, and so on. In the
  // XML form every element counts, the enclosing "plist" element too.
  static constexpr size_t MAX_DEPTH = 256;

  // Whether `bytes`, binary when they begin with "bplist00" and XML otherwise, stay within the limits.
  // False also for a binary list whose layout is broken (an object or reference outside the file, an
  // object that holds itself) and for XML whose tags can not be told apart unambiguously (a "<" inside
  // a tag, a ">" inside a quoted attribute value, an unterminated tag, comment or section, more
  // closing than opening tags).
  static bool admits(std::string_view bytes);

  static bool isBinary(std::string_view bytes) { return bytes.starts_with("bplist00"); }
};

}  // namespace tellovant::hostkit
