// The parameters of a server call as the call log shows them: names with the text form of each value
// (records print without their secrets). Used only for logging, so a value is turned into text only
// when the log line is written. Not thread-safe; a call's Params are built on one thread and then only
// read.
#pragma once

#include <functional>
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

  // New Params holding one entry. Values are kept (records best as a shared_ptr) until formatted.
  template <class V>
  static std::shared_ptr<Params> pair(std::string name, V value) {
    auto params = std::make_shared<Params>();
    params->plus(std::move(name), std::move(value));
    return params;
  }

  // Puts the entry, replacing an earlier value under that name; returns this object.
  template <class V>
  Params& plus(std::string name, V value) {
    entries_[std::move(name)] = [value = std::move(value)] { return log::LogArg(value).text(); };
    return *this;
  }

  // Names to the text forms of their values, formatted now.
  Map getMap() const {
    Map map;
    for (const auto& [name, format] : entries_) map.emplace(name, format());
    return map;
  }

 private:
  std::map<std::string, std::function<std::string()>> entries_;
};

}  // namespace tellovant::sdk::internal::core::communication
