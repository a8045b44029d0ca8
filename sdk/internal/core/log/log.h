// The logger interface and its levels. A message of level L passes a logger when the logger's level
// value is at least L's. Every logger is immutable and may be used from any thread.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/internal/core/log/log_arg.h"

namespace tellovant::sdk::internal::core::log {

class Log {
 public:
  class Level {
   public:
    static const Level OFF, ERROR, WARN, INFO, DEBUG, ALL;

    std::string_view name() const { return name_; }
    int ordinal() const { return ordinal_; }
    int32_t value() const { return value_; }

    // The six levels in declaration order.
    static const std::vector<const Level*>& values();
    // The level named exactly `name`; any other text raises IllegalArgumentException(name).
    static const Level& valueOf(std::string_view name);
    // The level with ordinal 0 to 5, or null.
    static const Level* fromOrdinal(int ordinal);

    friend bool operator==(const Level& a, const Level& b) { return &a == &b; }

   private:
    constexpr Level(const char* name, int ordinal, int32_t value)
        : name_(name), ordinal_(ordinal), value_(value) {}
    const char* name_;
    int ordinal_;
    int32_t value_;
  };

  virtual ~Log() = default;

  // A message given without arguments is printed verbatim; with arguments it is a "%s"/"%d" format.
  template <class... A>
  void debug(std::string_view format, const A&... args) { write(Level::DEBUG, format, args...); }
  void debug(const std::exception_ptr& error) { log(Level::DEBUG, error); }
  template <class... A>
  void info(std::string_view format, const A&... args) { write(Level::INFO, format, args...); }
  void info(const std::exception_ptr& error) { log(Level::INFO, error); }
  template <class... A>
  void warn(std::string_view format, const A&... args) { write(Level::WARN, format, args...); }
  void warn(const std::exception_ptr& error) { log(Level::WARN, error); }
  template <class... A>
  void error(std::string_view format, const A&... args) { write(Level::ERROR, format, args...); }
  void error(const std::exception_ptr& error) { log(Level::ERROR, error); }

  // A plain message; absent prints "null".
  virtual void log(const Level& level, const std::optional<std::string>& message) = 0;
  // A format with arguments; an absent format prints "null".
  virtual void log(const Level& level, const std::optional<std::string>& format,
                   std::span<const LogArg> args) = 0;
  // The error's message and stack trace; an absent error prints "null".
  virtual void log(const Level& level, const std::exception_ptr& error) = 0;

 private:
  template <class... A>
  void write(const Level& level, std::string_view format, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
      log(level, std::optional<std::string>(std::string(format)));
    } else {
      const LogArg list[] = {LogArg(args)...};
      log(level, std::optional<std::string>(std::string(format)), std::span<const LogArg>(list));
    }
  }
};

// Constant-initialised: no work at load time.
inline constexpr Log::Level Log::Level::OFF{"OFF", 0, 0};
inline constexpr Log::Level Log::Level::ERROR{"ERROR", 1, 100};
inline constexpr Log::Level Log::Level::WARN{"WARN", 2, 200};
inline constexpr Log::Level Log::Level::INFO{"INFO", 3, 300};
inline constexpr Log::Level Log::Level::DEBUG{"DEBUG", 4, 400};
inline constexpr Log::Level Log::Level::ALL{"ALL", 5, 2147483647};

}  // namespace tellovant::sdk::internal::core::log
