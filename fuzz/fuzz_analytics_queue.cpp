// Reads arbitrary text as a stored analytics queue, for a stored user and for none. Reading never
// raises; the events it reads write and read back to the same events.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/internal/analytics/analytics_queue_json.h"

namespace {

using tellovant::sdk::internal::analytics::AnalyticsEventList;
using tellovant::sdk::internal::analytics::AnalyticsQueueJson;

bool sameEvents(const AnalyticsEventList& a, const AnalyticsEventList& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i]->getName() != b[i]->getName() || a[i]->getTimestamp() != b[i]->getTimestamp() ||
        a[i]->getUniqueId() != b[i]->getUniqueId() || a[i]->getRetryCount() != b[i]->getRetryCount() ||
        *a[i]->getProperties() != *b[i]->getProperties()) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::optional<std::string>& user : {std::optional<std::string>("7"), std::optional<std::string>()}) {
    const auto read = AnalyticsQueueJson::read(text, user);
    if (read.outcome == AnalyticsQueueJson::Outcome::OTHER_USER && !read.events.empty()) std::abort();
    const auto again = AnalyticsQueueJson::read(AnalyticsQueueJson::write(user, read.events), user);
    if (again.outcome != AnalyticsQueueJson::Outcome::LOADED || !sameEvents(read.events, again.events)) std::abort();
  }
  return 0;
}
