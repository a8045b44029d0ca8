// Makes a public class W that stands for a core object: W keeps the object in its W::Shared, whose one
// member is the core object. Null for a null object. Inside the library only.
#pragma once

#include <memory>
#include <utility>

namespace tellovant::ios {

template <class W, class Core>
std::shared_ptr<W> wrapShared(std::shared_ptr<Core> core) {
  if (!core) return nullptr;
  return std::make_shared<W>(std::make_shared<const typename W::Shared>(typename W::Shared{std::move(core)}));
}

}  // namespace tellovant::ios
