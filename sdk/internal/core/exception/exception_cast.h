// Finds what an std::exception_ptr holds without raising it again. A rethrow only to ask "is it an X"
// costs an unwind of its own; with the C++ ABI's exception header the question is answered by the same
// type match that a `catch (X&)` handler makes, on the stored object.
#pragma once

#include <cstring>
#include <exception>
#include <type_traits>
#include <typeinfo>

namespace tellovant::sdk::internal::core::exception {

// The object inside `error` seen as an E (its own type or a public base of it), as `catch (E& e)`
// would bind it; null when `error` is null or holds something a handler of E does not catch.
template <class E>
E* exceptionCast(const std::exception_ptr& error) noexcept {
  static_assert(std::is_class_v<E> && !std::is_const_v<E>, "a non-const class type is looked for");
  if (!error) return nullptr;
#if defined(__GLIBCXX__)
  // libstdc++'s exception_ptr is the address of the thrown object (its whole state), and its type is
  // kept in the object's exception header.
  static_assert(sizeof(std::exception_ptr) == sizeof(void*));
  const std::type_info* thrown = error.__cxa_exception_type();
  if (!thrown) return nullptr;
  void* object = nullptr;
  std::memcpy(&object, static_cast<const void*>(&error), sizeof object);
  // The match a handler makes: adjusts `object` to the E part when the thrown type is E or derives from it.
  if (!typeid(E).__do_catch(thrown, &object, 1)) return nullptr;
  return static_cast<E*>(object);
#else
  try {
    std::rethrow_exception(error);
  } catch (E& e) {
    return &e;
  } catch (...) {
    return nullptr;
  }
#endif
}

}  // namespace tellovant::sdk::internal::core::exception
