// The checks and the cut of the emulator's paged lists, shared by the state and the stores. Stateless
// and thread-safe.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace tellovant::emulator {

// Throws EMInvalidProperties for a negative offset or limit.
void checkPage(int32_t offset, int32_t limit);

// The part of `items` that a page from `offset` of at most `limit` items shows (both checked).
template <class Item>
std::vector<Item> pageOf(std::vector<Item> items, int32_t offset, int32_t limit) {
  const auto begin = std::min(items.size(), static_cast<std::size_t>(offset));
  const auto end = std::min(items.size(), begin + static_cast<std::size_t>(limit));
  return {std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(begin)),
          std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(end))};
}

}  // namespace tellovant::emulator
