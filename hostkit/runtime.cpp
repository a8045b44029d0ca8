/*
 * Method lookup climbs from an object's class through its superclasses and takes the first table
 * that holds the selector, so a method added to a class also shows in subclasses without one of
 * their own. Lookup hands out a shared pointer, which keeps the implementation alive while
 * Object::send runs it without the lock, even if another thread exchanges it meanwhile. Changes go
 * only into the table of the class they are called on.
 */
#include "hostkit/runtime.h"

namespace tellovant::hostkit {

std::shared_ptr<Class> Class::allocate(std::string name, std::shared_ptr<Class> superclass) {
  // The constructor is private, so std::make_shared could not reach it.
  return std::shared_ptr<Class>(new Class(std::move(name), std::move(superclass)));
}

bool Class::isSubclassOfClass(const Class& other) const {
  for (const Class* type = this; type; type = type->superclass_.get()) {
    if (type == &other) return true;
  }
  return false;
}

Class::ImplementationPtr Class::instanceMethod(std::string_view selector) const {
  for (const Class* type = this; type; type = type->superclass_.get()) {
    // Taken anew for each class and released before the climb goes on, so two class locks are
    // never held together.
    std::lock_guard guard(type->lock_);
    if (auto method = type->methods_.find(selector); method != type->methods_.end()) return method->second;
  }
  return nullptr;
}

bool Class::addMethod(std::string_view selector, ImplementationPtr implementation) {
  if (!implementation) throw std::invalid_argument("an implementation needs a function");
  std::lock_guard guard(lock_);
  return methods_.emplace(std::string(selector), std::move(implementation)).second;
}

void Class::exchangeImplementations(std::string_view first, std::string_view second) {
  // Inherited methods are read before taking this class's lock: the lock of one class is never held
  // while another's is taken.
  auto firstImplementation = instanceMethod(first);
  auto secondImplementation = instanceMethod(second);
  if (!firstImplementation || !secondImplementation) {
    // When both selectors lack a method, the message names the first.
    throw std::logic_error("-[" + name_ + " exchangeImplementations]: no method for \"" +
                           std::string(firstImplementation ? second : first) + "\"");
  }
  std::lock_guard guard(lock_);
  // A method made the class's own meanwhile wins over the inherited one read above.
  if (auto own = methods_.find(first); own != methods_.end()) firstImplementation = own->second;
  if (auto own = methods_.find(second); own != methods_.end()) secondImplementation = own->second;
  // If "a" is inherited and "b" is the class's own, the class ends up owning both: "a" runs the
  // old "b", and "b" runs the superclass's "a".
  methods_.insert_or_assign(std::string(first), std::move(secondImplementation));
  methods_.insert_or_assign(std::string(second), std::move(firstImplementation));
}

std::shared_ptr<void> Class::associatedObject(const void* key) const {
  std::lock_guard guard(lock_);
  auto entry = associated_.find(key);
  return entry == associated_.end() ? nullptr : entry->second;
}

void Class::setAssociatedObject(const void* key, std::shared_ptr<void> value) {
  std::shared_ptr<void> previous;  // released outside the lock
  // Declared after `previous`, so it unlocks first; a destructor that calls back into this class
  // would otherwise deadlock.
  std::lock_guard guard(lock_);
  if (value) {
    auto& slot = associated_[key];
    previous = std::exchange(slot, std::move(value));
  } else if (auto entry = associated_.find(key); entry != associated_.end()) {
    previous = std::move(entry->second);
    associated_.erase(entry);
  }
}

Object::Object(std::shared_ptr<Class> type) : class_(std::move(type)) {
  if (!class_) throw std::invalid_argument("an object needs a class");
}

void Object::throwUnrecognized(std::string_view selector, bool otherSignature) const {
  throw UnrecognizedSelectorException("-[" + class_->name() + " " + std::string(selector) + "]: " +
                                      (otherSignature ? "sent with another signature" : "unrecognized selector"));
}

}  // namespace tellovant::hostkit
