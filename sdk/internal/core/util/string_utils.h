// Joining the text forms of items. Stateless and thread-safe.
#pragma once

#include <optional>
#include <ranges>
#include <string>
#include <string_view>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/log/log_arg.h"
#include "sdk/internal/core/util/check.h"

namespace tellovant::sdk::internal::core::util {

class StringUtils {
 public:
  StringUtils() = delete;

  // The text forms of the items in order, `separator` between consecutive ones; an absent item is
  // written "null"; no items give the empty text. An absent sequence raises NullPointerException.
  template <detail::NullableCollection Items>
  static std::string join(const Items& items, std::string_view separator) {
    const auto* sequence = detail::collectionOf(items);
    if (sequence == nullptr) throw exception::NullPointerException(std::nullopt);
    std::string joined;
    bool first = true;
    for (const auto& item : *sequence) {
      if (!first) joined += separator;
      first = false;
      joined += log::LogArg(item).text();
    }
    return joined;
  }
};

}  // namespace tellovant::sdk::internal::core::util
