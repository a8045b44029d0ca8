// A handle to a C++ type as the component resolver sees it: the type's dotted full name (its key), whether
// it is an interface (an abstract type) or a repository, its text form for messages, its injection
// description when it has one, and how to create it without arguments. Handles are cheap to copy and
// compare; everything they refer to is immutable and safe to use from any thread.
#pragma once

#include <memory>
#include <string>

namespace tellovant::sdk::internal::core::repository {
class Repository;
}

namespace tellovant::sdk::internal::core::component {

class TypeDescription;

namespace detail {
// What is known of one type; one instance per type, made on first use.
struct TypeInfo {
  std::string name;
  bool isInterface;
  bool isRepository;
  // The type's description, made on first call; null when the type has none.
  const TypeDescription* (*description)();
  // A new instance made with the public constructor without parameters; null when there is none.
  std::shared_ptr<void> (*createWithoutArguments)();
  // A repository instance of this type seen as a Repository; null unless the type is a repository.
  std::shared_ptr<repository::Repository> (*asRepository)(const std::shared_ptr<void>& object);
};

// Defined in type_description.h, which this header includes at its end.
template <class T>
const TypeInfo& typeInfoOf();
}  // namespace detail

class TypeHandle {
 public:
  // The handle of T. T must be a complete type.
  template <class T>
  static TypeHandle of() {
    return TypeHandle(detail::typeInfoOf<T>());
  }

  // The dotted full name, the type's key in the resolver ("tellovant.sdk.internal.core.AppId").
  const std::string& getName() const { return info_->name; }
  bool isInterface() const { return info_->isInterface; }
  bool isRepository() const { return info_->isRepository; }
  // "interface " or "class " followed by the full name.
  std::string toString() const;

  // The injection description, or null when the type has none (types of the platform layer).
  const TypeDescription* getDescription() const { return info_->description(); }
  // Whether the type has a public constructor without parameters that createWithoutArguments can call.
  bool canCreateWithoutArguments() const { return info_->createWithoutArguments != nullptr; }
  // A new instance made by that constructor; requires canCreateWithoutArguments().
  std::shared_ptr<void> createWithoutArguments() const { return info_->createWithoutArguments(); }
  // `object`, an instance of this repository type, as a Repository; requires isRepository().
  std::shared_ptr<repository::Repository> asRepository(const std::shared_ptr<void>& object) const {
    return info_->asRepository(object);
  }

  friend bool operator==(const TypeHandle& a, const TypeHandle& b) {
    return a.info_ == b.info_ || a.info_->name == b.info_->name;
  }

 private:
  explicit TypeHandle(const detail::TypeInfo& info) : info_(&info) {}

  const detail::TypeInfo* info_;
};

}  // namespace tellovant::sdk::internal::core::component

// The template definitions behind TypeHandle::of need the description machinery.
#include "sdk/internal/core/component/type_description.h"
