// Precondition checks. The questions of Check (notNull, notNullOrEmpty, isNullOrEmpty) answer and never
// raise; the nested Argument, State and Connection raise with the caller's message when their
// condition is false, so a call fails at once with a fixed English text:
//   Check::Argument::is(Check::notNull(callback), "Callback can not be null");
// "Null" is an absent value: a null pointer or shared_ptr, an empty std::optional, std::nullopt or
// nullptr. Stateless and thread-safe.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <ranges>
#include <string_view>
#include <type_traits>

namespace tellovant::sdk::internal::core::util {

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Anything that can be absent: a pointer, nullptr, an optional, or a class that tests as a bool
// (smart pointers, std::function, std::exception_ptr, TellovantExceptionPtr).
template <class T>
concept PointerLike = std::is_pointer_v<T> || (std::is_class_v<T> && std::is_constructible_v<bool, const T&>);
template <class T>
concept Nullable = IsOptional<T>::value || std::is_null_pointer_v<T> || PointerLike<T>;

template <class T>
bool isPresent(const T& value) {
  if constexpr (IsOptional<T>::value) {
    return value.has_value();
  } else if constexpr (std::is_null_pointer_v<T>) {
    return false;
  } else {
    return static_cast<bool>(value);
  }
}

// A collection (a class that is a sized range), possibly behind an optional or a pointer. Texts are
// collections too; character arrays and C strings are handled as texts, not here.
template <class T>
concept Collection = std::is_class_v<T> && std::ranges::sized_range<const T>;

template <class T>
concept NullableCollection =
    Collection<T> || (IsOptional<T>::value && Collection<typename T::value_type>) ||
    (PointerLike<T> && requires(const T& value) { *value; } &&
     Collection<std::remove_cvref_t<decltype(*std::declval<const T&>())>>);

// The collection inside `value`, or null when it is absent.
template <NullableCollection T>
const auto* collectionOf(const T& value) {
  if constexpr (Collection<T>) {
    return &value;
  } else if constexpr (IsOptional<T>::value) {
    return value ? &*value : nullptr;
  } else {
    return static_cast<bool>(value) ? &*value : nullptr;
  }
}
}  // namespace detail

class Check {
 public:
  Check() = delete;

  // Whether the value is present; never raises.
  template <detail::Nullable T>
  static bool notNull(const T& value) {
    return detail::isPresent(value);
  }

  // Whether the text is not empty. An absent text raises IllegalArgumentException "Don't forget to
  // check if argument is not null before empty check".
  static bool notEmpty(std::optional<std::string_view> text);
  static bool notEmpty(std::nullptr_t) { return notEmpty(std::optional<std::string_view>()); }

  // Whether the text (or collection) is present and not empty.
  static bool notNullOrEmpty(std::optional<std::string_view> text) { return !isNullOrEmpty(text); }
  static bool notNullOrEmpty(std::nullptr_t) { return false; }
  template <detail::NullableCollection T>
  static bool notNullOrEmpty(const T& collection) {
    return !isNullOrEmpty(collection);
  }

  // Whether the text (or collection) is absent or empty.
  static bool isNullOrEmpty(std::optional<std::string_view> text) { return !text || text->empty(); }
  static bool isNullOrEmpty(std::nullptr_t) { return true; }
  template <detail::NullableCollection T>
  static bool isNullOrEmpty(const T& collection) {
    const auto* items = detail::collectionOf(collection);
    return items == nullptr || std::ranges::empty(*items);
  }

  // Argument checks: raises IllegalArgumentException(message) when the condition is false.
  class Argument {
   public:
    Argument() = delete;
    static void is(bool condition, std::optional<std::string_view> message);
  };

  // State checks: raises IllegalStateException(message) when the condition is false. The error's
  // innermost frame names Check, which tells incorrect usage from a fault of the library.
  class State {
   public:
    State() = delete;
    static void is(bool condition, std::optional<std::string_view> message);
  };

  // Connection checks: raises TellovantException(NO_INTERNET, message) when the condition is false.
  class Connection {
   public:
    Connection() = delete;
    static void isAvailable(bool condition, std::optional<std::string_view> message);
  };
};

}  // namespace tellovant::sdk::internal::core::util
