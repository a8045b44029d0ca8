/*
 * Ranks loaders by a single dynamic_cast test for ReflectiveInstanceLoader, so two loaders of
 * different classes still tie at 0 when both fail it.
 */
#include "sdk/internal/core/component/instance_loader_comparator.h"

#include "sdk/internal/core/component/reflective_instance_loader.h"

namespace tellovant::sdk::internal::core::component {

int InstanceLoaderComparator::compare(const InstanceLoader& a, const InstanceLoader& b) {
  const bool first = dynamic_cast<const ReflectiveInstanceLoader*>(&a) != nullptr;
  const bool second = dynamic_cast<const ReflectiveInstanceLoader*>(&b) != nullptr;
  if (first == second) return 0;
  return first ? -1 : 1;
}

}  // namespace tellovant::sdk::internal::core::component
