/*
 * Turns C++ type names into dotted text and cuts such names down to their last component.
 */
#include "sdk/internal/core/util/type_names.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace tellovant::sdk::internal::core::util {

std::string dottedName(std::string_view qualified) {
  std::string out;
  out.reserve(qualified.size());
  for (size_t i = 0; i < qualified.size(); ++i) {
    if (qualified[i] == ':' && i + 1 < qualified.size() && qualified[i + 1] == ':') {
      out += '.';
      ++i;
    } else {
      out += qualified[i];
    }
  }
  return out;
}

std::string qualifiedName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so the owner frees it with std::free. When
  // demangling fails, the raw type.name() is used instead.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return dottedName(status == 0 && demangled ? demangled.get() : type.name());
}

// The cut must come first, since template arguments hold separators too: "a::b::C<x::Y>" gives
// "C", not "Y>".
std::string simpleNameOf(std::string_view qualified) {
  // Drop template arguments, then keep what follows the last separator.
  if (auto lt = qualified.find('<'); lt != std::string_view::npos) qualified = qualified.substr(0, lt);
  auto pos = qualified.find_last_of(".:");
  return std::string(pos == std::string_view::npos ? qualified : qualified.substr(pos + 1));
}

}  // namespace tellovant::sdk::internal::core::util
