// Arguments of formatted log messages and the printf-style formatter that applies them. The formatter
// knows "%s" (the text form of any argument), "%d" (a decimal integer), "%%" and "%n"; anything else,
// a missing argument or "%d" on a non-integer is a LogFormatError. Extra arguments are ignored.
#pragma once

#include <concepts>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core::log {

class LogFormatError : public exception::IllegalArgumentException {
 public:
  using IllegalArgumentException::IllegalArgumentException;
};

class LogArg;

namespace detail {
template <class T>
concept HasToString = requires(const T& value) {
  { value.toString() } -> std::convertible_to<std::string>;
};
template <class T>
concept Iterable = requires(const T& value) {
  value.begin();
  value.end();
};
template <class T>
concept MapLike = Iterable<T> && requires { typename T::key_type; typename T::mapped_type; };
}  // namespace detail

// One argument: its text form and, for integers, its value.
class LogArg {
 public:
  LogArg(const char* text) : text_(text ? text : "null") {}
  LogArg(std::string text) : text_(std::move(text)) {}
  LogArg(std::string_view text) : text_(text) {}
  LogArg(std::nullptr_t) : text_("null") {}
  LogArg(bool value) : text_(value ? "true" : "false") {}
  template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>)
  LogArg(I value) : text_(std::to_string(value)), integer_(static_cast<long long>(value)) {}
  LogArg(char value) : text_(1, value) {}
  template <std::floating_point F>
  LogArg(F value) {
    std::ostringstream out;
    out << value;
    text_ = out.str();
  }
  LogArg(const std::exception_ptr& error) : text_(error ? exception::toStringOf(error) : "null") {}
  template <detail::HasToString T>
  LogArg(const T& value) : text_(value.toString()) {}
  template <class T>
  LogArg(const std::shared_ptr<T>& value) : text_(value ? LogArg(*value).text_ : "null") {}
  template <class T>
  LogArg(const std::optional<T>& value) : text_(value ? LogArg(*value).text_ : "null") {}
  // Maps print as {k=v, k=v}, other collections as [a, b].
  template <detail::MapLike M>
    requires(!detail::HasToString<M>)
  LogArg(const M& map) {
    text_.push_back('{');
    bool first = true;
    for (const auto& [key, value] : map) {
      if (!first) text_ += ", ";
      first = false;
      text_ += LogArg(key).text_ + "=" + LogArg(value).text_;
    }
    text_ += "}";
  }
  template <class C>
    requires(detail::Iterable<C> && !detail::MapLike<C> && !detail::HasToString<C> &&
             !std::convertible_to<C, std::string_view>)
  LogArg(const C& items) {
    text_.push_back('[');
    bool first = true;
    for (const auto& item : items) {
      if (!first) text_ += ", ";
      first = false;
      text_ += LogArg(item).text_;
    }
    text_ += "]";
  }

  const std::string& text() const { return text_; }
  const std::optional<long long>& integer() const { return integer_; }

 private:
  std::string text_;
  std::optional<long long> integer_;
};

// Applies `format` to `args`; throws LogFormatError on a bad format.
std::string formatLogMessage(std::string_view format, std::span<const LogArg> args);

// Makes `text` print verbatim through formatLogMessage (every '%' doubled).
std::string escapeLogFormat(std::string_view text);

}  // namespace tellovant::sdk::internal::core::log
