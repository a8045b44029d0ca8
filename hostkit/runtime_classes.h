// The stand-in for looking a class up by name at run time, the way the platform lets a library use an
// optional framework only when the app links it. An app (or a test) registers an object under a class
// name; a library asks for it by name and type and gets null when nothing of that type is registered.
// What the object offers is the class's interface in C++ (for instance AdvertisingIdentifierManager).
// Thread-safe.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

namespace tellovant::hostkit {

class RuntimeClasses {
 public:
  RuntimeClasses() = delete;

  // Makes `object` (not null) the class found under `name`, replacing what was there.
  template <class T>
  static void registerClass(std::string name, std::shared_ptr<T> object) {
    registerErased(std::move(name), std::type_index(typeid(T)), std::move(object));
  }
  // Removes the class registered under `name`; nothing when there is none.
  static void unregisterClass(std::string_view name);

  // The object registered under `name` as a T, or null when there is none or it was registered as
  // another type.
  template <class T>
  static std::shared_ptr<T> classNamed(std::string_view name) {
    return std::static_pointer_cast<T>(lookupErased(name, std::type_index(typeid(T))));
  }

 private:
  static void registerErased(std::string name, std::type_index type, std::shared_ptr<void> object);
  static std::shared_ptr<void> lookupErased(std::string_view name, std::type_index type);
};

}  // namespace tellovant::hostkit
