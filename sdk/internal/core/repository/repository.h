// An in-memory state holder of one scope. Every repository type has exactly one public constructor,
// without parameters, through which the repository pool creates it; nothing is injected into a
// repository. Implementations guard their own fields.
#pragma once

#include "sdk/internal/core/repository/repository_scope.h"

namespace tellovant::sdk::internal::core::repository {

class Repository {
 public:
  virtual ~Repository() = default;
  // The scope this repository belongs to; fixed for the type.
  virtual RepositoryScope getScope() const = 0;
};

}  // namespace tellovant::sdk::internal::core::repository
