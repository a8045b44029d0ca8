// The SDK's logger: tag "Tellovant_" plus the given tag, with the level and printer that LogHelper held
// when it was made. Each class that logs keeps one for the life of the process, made on first use:
//   static log::Log& logger() { return TvLog::of<MyClass>(); }
// Immutable; safe to use from any thread. A failure while printing is written to the standard error
// stream and the line dropped; logging never throws.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/internal/core/log/log.h"
#include "sdk/internal/core/log/printer.h"
#include "sdk/internal/core/util/type_names.h"

namespace tellovant::sdk::internal::core::log {

class TvLog final : public Log {
 public:
  static constexpr const char* TAG_PREFIX = "Tellovant_";

  // The logger of class T, tagged with T's simple name ("Tellovant_TimeoutRetryFunc").
  template <class T>
  static std::shared_ptr<TvLog> create() {
    return create(std::optional<std::string>(util::simpleName<T>()));
  }
  // The logger of class T for the life of the process: made on first use and never destroyed, so that
  // a library thread still working while the process exits may log.
  template <class T>
  static TvLog& of() {
    static const auto* const log = new std::shared_ptr<TvLog>(create<T>());
    return **log;
  }
  // A logger with that tag; an absent or empty tag raises IllegalArgumentException
  // "Can not create log with null or empty tag".
  static std::shared_ptr<TvLog> create(const std::optional<std::string>& tag);

  const std::string& tag() const { return tag_; }
  const Level& currentLogLevel() const { return *level_; }
  // Whether a message of `level` is written, so that a caller can skip building one that is not.
  bool isLogAllowed(const Level& level) const { return level_->value() >= level.value(); }

  using Log::log;
  void log(const Level& level, const std::optional<std::string>& message) override;
  void log(const Level& level, const std::optional<std::string>& format,
           std::span<const LogArg> args) override;
  void log(const Level& level, const std::exception_ptr& error) override;

 private:
  TvLog(std::string tag, const Level& level, std::shared_ptr<Printer> printer);
  void print(const Level& level, const std::string& format, std::span<const LogArg> args);

  const std::string tag_;
  const Level* const level_;
  const std::shared_ptr<Printer> printer_;
};

}  // namespace tellovant::sdk::internal::core::log
