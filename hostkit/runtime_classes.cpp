/*
 * A process-wide table maps each name to an object whose static type is erased, with the type it
 * was registered as kept beside it. The templates in the header erase and restore that type; one
 * mutex guards every access.
 */
#include "hostkit/runtime_classes.h"

#include <map>
#include <mutex>
#include <stdexcept>

namespace tellovant::hostkit {

namespace {

struct Entry {
  std::type_index type;
  std::shared_ptr<void> object;
};

std::mutex& registryLock() {
  static std::mutex lock;
  return lock;
}

std::map<std::string, Entry, std::less<>>& registry() {
  // Never destroyed, so lookups made while the process exits still find a valid map.
  static auto& classes = *new std::map<std::string, Entry, std::less<>>();
  return classes;
}

}  // namespace

void RuntimeClasses::unregisterClass(std::string_view name) {
  std::lock_guard guard(registryLock());
  if (auto entry = registry().find(name); entry != registry().end()) registry().erase(entry);
}

void RuntimeClasses::registerErased(std::string name, std::type_index type, std::shared_ptr<void> object) {
  if (!object) throw std::invalid_argument("a registered class needs an object");
  std::lock_guard guard(registryLock());
  registry().insert_or_assign(std::move(name), Entry{type, std::move(object)});
}

std::shared_ptr<void> RuntimeClasses::lookupErased(std::string_view name, std::type_index type) {
  std::lock_guard guard(registryLock());
  auto entry = registry().find(name);
  // The types must match exactly, which makes the caller's static cast valid: an object registered
  // as a derived type is not found by its base.
  if (entry == registry().end() || entry->second.type != type) return nullptr;
  return entry->second.object;
}

}  // namespace tellovant::hostkit
