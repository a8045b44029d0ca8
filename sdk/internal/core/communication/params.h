// The parameters of a server call as the call log shows them: names with the text form of each value
// (records print without their secrets). Used only for logging. Not thread-safe; a call's Params are
// built on one thread and then only read.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "sdk/internal/core/log/log_arg.h"

namespace tellovant::sdk::internal::core::communication {

class Params {
 public:
  using Map = std::map<std::string, std::string>;

  Params() = default;

  // New Params holding one entry.
  template <class V>
  static std::shared_ptr<Params> pair(std::string name, const V& value) {
    auto params = std::make_shared<Params>();
    params->plus(std::move(name), value);
    return params;
  }

  // Puts the entry, replacing an earlier value under that name; returns this object.
  template <class V>
  Params& plus(std::string name, const V& value) {
    map_[std::move(name)] = log::LogArg(value).text();
    return *this;
  }

  // Names to text forms; "{name=value, ...}" through LogArg.
  const Map& getMap() const { return map_; }

 private:
  Map map_;
};

}  // namespace tellovant::sdk::internal::core::communication
