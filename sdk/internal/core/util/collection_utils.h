// Null-safe copies and comparisons of collections. A collection argument may be given directly or be
// absent behind a std::optional, a pointer or a shared_ptr. Stateless and thread-safe as long as the
// collections are not changed meanwhile.
#pragma once

#include <ranges>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "sdk/internal/core/util/check.h"

namespace tellovant::sdk::internal::core::util {

namespace detail {
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// Element equality by value: objects held by shared_ptr compare by content (both absent is equal),
// objects with an `equals` method by it, everything else by ==.
template <class A, class B>
bool elementsEqual(const A& a, const B& b) {
  if constexpr (IsSharedPtr<A>::value && IsSharedPtr<B>::value) {
    if (!a || !b) return !a && !b;
    return elementsEqual(*a, *b);
  } else if constexpr (requires { a.equals(b); }) {
    return a.equals(b);
  } else {
    return a == b;
  }
}

template <class Items, class Item>
bool containsElement(const Items& items, const Item& item) {
  for (const auto& candidate : items) {
    if (elementsEqual(candidate, item)) return true;
  }
  return false;
}
}  // namespace detail

class CollectionUtils {
 public:
  CollectionUtils() = delete;

  // A new hash map with the map's entries; an empty map when the map is absent.
  template <detail::NullableCollection M>
  static auto safetyMapCopy(const M& map) {
    const auto* entries = detail::collectionOf(map);
    using Source = std::remove_cvref_t<decltype(*entries)>;
    using Map = std::unordered_map<typename Source::key_type, typename Source::mapped_type>;
    return entries == nullptr ? Map{} : Map(entries->begin(), entries->end());
  }

  // A new list with the list's elements in the same order; an empty list when the list is absent.
  template <detail::NullableCollection L>
  static auto safetyListCopy(const L& list) {
    const auto* items = detail::collectionOf(list);
    using Source = std::remove_cvref_t<decltype(*items)>;
    using List = std::vector<std::ranges::range_value_t<Source>>;
    return items == nullptr ? List{} : List(items->begin(), items->end());
  }

  // Whether two lists hold the same elements in any order: true when both are absent; false when only
  // one is, or the sizes differ; otherwise whether each contains every element of the other. Counts of
  // repeated elements are not compared ([x, x, y] and [x, y, y] are equal), and the answer does not
  // depend on the order of the arguments. Quadratic: meant for the short lists of queries and posts.
  template <detail::NullableCollection A, detail::NullableCollection B>
  static bool equalIgnoreOrder(const A& a, const B& b) {
    const auto* first = detail::collectionOf(a);
    const auto* second = detail::collectionOf(b);
    if (first == nullptr || second == nullptr) return first == nullptr && second == nullptr;
    if (std::ranges::size(*first) != std::ranges::size(*second)) return false;
    for (const auto& item : *second) {
      if (!detail::containsElement(*first, item)) return false;
    }
    for (const auto& item : *first) {
      if (!detail::containsElement(*second, item)) return false;
    }
    return true;
  }
};

}  // namespace tellovant::sdk::internal::core::util
