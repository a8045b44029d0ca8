/*
 * Looks levels up by name or ordinal in one shared table of pointers, and hands out the level
 * constants themselves because levels compare by address.
 */
#include "sdk/internal/core/log/log.h"

namespace tellovant::sdk::internal::core::log {

const std::vector<const Log::Level*>& Log::Level::values() {
  // Each entry's index must equal its ordinal, since fromOrdinal indexes with it: &INFO sits at 3.
  static const auto& all = *new std::vector<const Level*>{&OFF, &ERROR, &WARN, &INFO, &DEBUG, &ALL};
  return all;
}

const Log::Level& Log::Level::valueOf(std::string_view name) {
  for (const Level* level : values()) {
    if (level->name() == name) return *level;
  }
  throw exception::IllegalArgumentException(std::string(name));
}

const Log::Level* Log::Level::fromOrdinal(int ordinal) {
  const auto& all = values();
  if (ordinal < 0 || ordinal >= static_cast<int>(all.size())) return nullptr;
  return all[static_cast<size_t>(ordinal)];
}

}  // namespace tellovant::sdk::internal::core::log
