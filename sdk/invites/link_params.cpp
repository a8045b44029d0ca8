/*
 * Copies out the entries that hold text, so an image still held as bytes is missing from the
 * result.
 */
#include "sdk/invites/link_params.h"

namespace tellovant::sdk::invites {

std::unordered_map<std::string, std::string> LinkParams::getStringValues() const {
  std::unordered_map<std::string, std::string> texts;
  for (const auto& [key, value] : *this) {
    if (const auto* text = std::get_if<std::string>(&value)) texts.emplace(key, *text);
  }
  return texts;
}

}  // namespace tellovant::sdk::invites
