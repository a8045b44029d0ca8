// Dotted full names of C++ types, as the SDK uses them in resolver keys, log tags and trace filters.
// `tellovant::sdk::internal::functional::Observable` is "tellovant.sdk.internal.functional.Observable".
// All functions are pure and thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

namespace tellovant::sdk::internal::core::util {

namespace detail {
template <class T>
constexpr std::string_view rawTypeName() {
  // GCC and clang both spell the type after "T = " in the pretty function name.
  std::string_view pretty = __PRETTY_FUNCTION__;
  const auto start = pretty.find("T = ") + 4;
  const auto end = pretty.find_first_of(";]", start);
  return pretty.substr(start, end - start);
}
}  // namespace detail

// Turns a C++ qualified name ("a::b::C<x::Y>") into the dotted form ("a.b.C<x.Y>").
std::string dottedName(std::string_view qualified);

// The dotted full name of T, derived from the type itself.
template <class T>
std::string qualifiedName() {
  return dottedName(detail::rawTypeName<T>());
}

// The name of T without its namespace ("TimeoutRetryFunc"); template arguments are dropped.
template <class T>
std::string simpleName();

// The dotted full name of a run-time type (the dynamic type of a thrown object, for instance).
std::string qualifiedName(const std::type_info& type);

// The last component of a dotted or C++ qualified name, template arguments dropped.
std::string simpleNameOf(std::string_view qualified);

template <class T>
std::string simpleName() {
  return simpleNameOf(detail::rawTypeName<T>());
}

}  // namespace tellovant::sdk::internal::core::util
