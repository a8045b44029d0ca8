// Orders the resolver's instance loaders: the reflective loader (or a subtype) first, every other loader
// after it. Loaders of the same kind compare equal, so the resolver's ordered set holds at most one
// of each kind. Stateless.
#pragma once

#include <memory>

#include "sdk/internal/core/component/instance_loader.h"

namespace tellovant::sdk::internal::core::component {

class InstanceLoaderComparator {
 public:
  // -1 when only `a` is reflective, 1 when only `b` is, otherwise 0.
  static int compare(const InstanceLoader& a, const InstanceLoader& b);
  // Strict ordering for ordered containers.
  bool operator()(const std::shared_ptr<InstanceLoader>& a, const std::shared_ptr<InstanceLoader>& b) const {
    return compare(*a, *b) < 0;
  }
};

}  // namespace tellovant::sdk::internal::core::component
