// Injection descriptions: what the resolver's reflective instance loader and the field injector need to
// know of a type, written once beside the class as a static `injection()` member:
//
//   static auto injection() {
//     return describe<ThriftOlvexClientFactory>().injectConstructor(
//         param<InternetConnectivity>(), param<OlvexConfigurationProvider>(),
//         param<std::string>(Name(UserAgentStringProvider::USER_AGENT_KEY)));
//   }
//   static auto injection() {
//     return describe<SendInviteUseCase>()
//         .extends<AsyncUseCase>()
//         .inject(&SendInviteUseCase::invitesRepo_)
//         .inject(&SendInviteUseCase::channelsHandlingLifecycle_,
//                 Name(ComponentKeys::CHANNELS_IDS_HANDLING_LIFECYCLE), Optional());
//   }
//
// Constructor parameters are components (`std::shared_ptr<P>`); injected fields are `std::shared_ptr<X>`
// members, or `std::weak_ptr<X>` for a back-reference that must not keep X alive (a component's
// ComponentResolver, which owns the component). A public constructor without parameters is found by
// itself; other constructors are listed. A derived class lists its own fields and names its base with
// `extends`; a derived class without `injection()` of its own is described by its base's fields alone.
// Descriptions are immutable once made and safe to read from any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "sdk/internal/core/component/injection_access.h"
#include "sdk/internal/core/component/type_handle.h"
#include "sdk/internal/core/repository/repository.h"
#include "sdk/internal/core/util/type_names.h"

namespace tellovant::sdk::internal::core::component {

// Marker: resolve the component registered under this name instead of the type's own key.
struct Name {
  explicit Name(std::string text) : value(std::move(text)) {}
  std::string value;
  friend bool operator==(const Name&, const Name&) = default;
};

// Marker: on a field, a failure to resolve it is ignored and the field keeps its value. On a constructor
// parameter it changes nothing.
struct Optional {
  friend bool operator==(Optional, Optional) { return true; }
};

// One constructor parameter or injected field: its declared type and markers.
struct InjectionPoint {
  TypeHandle type;
  std::optional<std::string> name;
  bool optional = false;
};

// A constructor: whether it is marked Inject, its parameters in order, and how to call it. `invoke`
// receives one resolved argument per parameter, each pointing at an object of the parameter's type,
// and returns the new object.
struct ConstructorDescriptor {
  bool inject = false;
  std::vector<InjectionPoint> parameters;
  std::function<std::shared_ptr<void>(std::span<const std::shared_ptr<void>>)> invoke;
};

// A field marked Inject. `set` writes a value (not null, pointing at an object of the field's type)
// into the field of `object`, which points at an object of the declaring type.
struct FieldDescriptor {
  InjectionPoint point;
  std::function<void(void* object, const std::shared_ptr<void>& value)> set;
};

class TypeDescription {
 public:
  const TypeHandle& getType() const { return type_; }
  // The base type whose description continues this one, or none at the root.
  const std::optional<TypeHandle>& getBaseType() const { return baseType_; }
  // `object` (an object of this type) seen as its base type; requires a base type.
  void* toBase(void* object) const { return toBase_(object); }
  // Declared constructors, the implicit public one without parameters included.
  const std::vector<ConstructorDescriptor>& getConstructors() const { return constructors_; }
  // Fields marked Inject, in declaration order.
  const std::vector<FieldDescriptor>& getFields() const { return fields_; }
  // Whether this type or one of its bases declares an injected field.
  bool hasInjectedFields() const;

 protected:
  explicit TypeDescription(TypeHandle type) : type_(type) {}

  TypeHandle type_;
  std::optional<TypeHandle> baseType_;
  void* (*toBase_)(void*) = nullptr;
  std::vector<ConstructorDescriptor> constructors_;
  std::vector<FieldDescriptor> fields_;

  template <class T>
  friend const TypeDescription* describedType();
};

// A constructor parameter of type P with its markers; made by param<P>(markers...).
template <class P>
struct Param {
  std::optional<std::string> name;
  bool optional = false;
};

namespace detail {
inline void applyMarker(std::optional<std::string>& name, bool&, const Name& marker) { name = marker.value; }
inline void applyMarker(std::optional<std::string>&, bool& optional, Optional) { optional = true; }

template <class M>
struct FieldTraits;
template <class X>
struct FieldTraits<std::shared_ptr<X>> {
  using Type = X;
};
template <class X>
struct FieldTraits<std::weak_ptr<X>> {
  using Type = X;
};

template <class D>
concept DescriptionType = std::is_base_of_v<TypeDescription, D> && requires { typename D::Type; };
}  // namespace detail

template <class P, class... Markers>
Param<P> param(Markers... markers) {
  Param<P> result;
  (detail::applyMarker(result.name, result.optional, markers), ...);
  return result;
}

// The description of T, built fluently; see the top of this file.
template <class T>
class Description : public TypeDescription {
 public:
  using Type = T;

  Description() : TypeDescription(TypeHandle::of<T>()) {}

  // Names the base type whose description continues this one.
  template <class B>
  Description extends() && {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "extends needs a base of T");
    baseType_ = TypeHandle::of<B>();
    toBase_ = [](void* object) -> void* { return static_cast<B*>(static_cast<T*>(object)); };
    return std::move(*this);
  }

  // A constructor marked Inject, taking the listed parameters; it may be non-public (see InjectionAccess).
  template <class... P>
  Description injectConstructor(Param<P>... parameters) && {
    constructors_.push_back(makeConstructor<P...>(true, parameters...));
    return std::move(*this);
  }

  // A public constructor without the Inject mark, taking the listed parameters. (The repository pool
  // counts every listed constructor as public when it checks a repository type's constructors.)
  template <class... P>
  Description constructor(Param<P>... parameters) && {
    constructors_.push_back(makeConstructor<P...>(false, parameters...));
    return std::move(*this);
  }

  // A field marked Inject, with its markers (Name, Optional).
  template <class M, class... Markers>
  Description inject(M T::*field, Markers... markers) && {
    using X = typename detail::FieldTraits<M>::Type;
    FieldDescriptor descriptor{InjectionPoint{TypeHandle::of<X>(), std::nullopt, false},
                               [field](void* object, const std::shared_ptr<void>& value) {
                                 static_cast<T*>(object)->*field = std::static_pointer_cast<X>(value);
                               }};
    (detail::applyMarker(descriptor.point.name, descriptor.point.optional, markers), ...);
    fields_.push_back(std::move(descriptor));
    return std::move(*this);
  }

 private:
  template <class... P>
  static ConstructorDescriptor makeConstructor(bool inject, const Param<P>&... parameters) {
    ConstructorDescriptor descriptor;
    descriptor.inject = inject;
    descriptor.parameters = {InjectionPoint{TypeHandle::of<P>(), parameters.name, parameters.optional}...};
    descriptor.invoke = [](std::span<const std::shared_ptr<void>> arguments) -> std::shared_ptr<void> {
      return invokeWith<P...>(arguments, std::index_sequence_for<P...>{});
    };
    return descriptor;
  }

  template <class... P, size_t... I>
  static std::shared_ptr<void> invokeWith([[maybe_unused]] std::span<const std::shared_ptr<void>> arguments,
                                          std::index_sequence<I...>) {
    return InjectionAccess::create<T>(std::static_pointer_cast<P>(arguments[I])...);
  }
};

// Starts the description of T.
template <class T>
Description<T> describe() {
  return Description<T>();
}

namespace detail {
// The name used as T's key: the dotted full name, with the standard library's inline namespace left out
// and no blank before a closing bracket ("std.vector<std.string>", not
// "std.vector<std.__cxx11.basic_string<char> >").
std::string componentTypeName(std::string qualified);
}  // namespace detail

// The description of T: its own `injection()`, or for a class that only inherits one, a description
// that continues with that base. Null for a type without `injection()`. The implicit public
// constructor without parameters is added to the list when T has one and does not list it.
template <class T>
const TypeDescription* describedType() {
  if constexpr (requires { T::injection(); }) {
    using D = decltype(T::injection());
    static_assert(detail::DescriptionType<D>, "injection() must return describe<T>()...");
    // Never destroyed, as the TypeInfo tables: threads of the library read them while the process exits.
    static const auto& description = *new TypeDescription([] {
      TypeDescription made = [] {
        if constexpr (std::is_same_v<typename D::Type, T>) {
          return TypeDescription(T::injection());
        } else {
          return TypeDescription(describe<T>().template extends<typename D::Type>());
        }
      }();
      if constexpr (std::is_default_constructible_v<T>) {
        bool listed = false;
        for (const auto& c : made.constructors_) listed = listed || c.parameters.empty();
        if (!listed) {
          made.constructors_.push_back(ConstructorDescriptor{
              false, {}, [](std::span<const std::shared_ptr<void>>) -> std::shared_ptr<void> {
                return std::make_shared<T>();
              }});
        }
      }
      return made;
    }());
    return &description;
  } else {
    return nullptr;
  }
}

namespace detail {
template <class T>
const TypeInfo& typeInfoOf() {
  static const auto& info = *new TypeInfo{
      componentTypeName(util::qualifiedName<T>()),
      std::is_abstract_v<T>,
      std::is_base_of_v<repository::Repository, T>,
      &describedType<T>,
      [] {
        if constexpr (std::is_default_constructible_v<T>) {
          return +[]() -> std::shared_ptr<void> { return std::make_shared<T>(); };
        } else {
          return static_cast<std::shared_ptr<void> (*)()>(nullptr);
        }
      }(),
      [] {
        if constexpr (std::is_base_of_v<repository::Repository, T>) {
          return +[](const std::shared_ptr<void>& object) -> std::shared_ptr<repository::Repository> {
            return std::static_pointer_cast<T>(object);
          };
        } else {
          return static_cast<std::shared_ptr<repository::Repository> (*)(const std::shared_ptr<void>&)>(
              nullptr);
        }
      }()};
  return info;
}
}  // namespace detail

}  // namespace tellovant::sdk::internal::core::component
