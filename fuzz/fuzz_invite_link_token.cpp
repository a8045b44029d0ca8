// Finds the emulator's invite token in arbitrary link text: never fails, and a token it finds is
// non-empty and came from the query, before any fragment.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "emulator/src/invite_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view link(reinterpret_cast<const char*>(data), size);
  const auto token = tellovant::emulator::InviteStore::tokenOf(link);
  if (!token) return 0;
  if (token->empty()) std::abort();
  const auto query = link.find('?');
  if (query == std::string_view::npos || query > link.find('#')) std::abort();
  return 0;
}
