// The debug-mode switch: when the app's settings set "tellovant.sdk.DebugMode", every log level is
// opened for the loggers made from then on. Class methods only; thread-safe.
#pragma once

namespace tellovant::ios {

class TellovantDebugModeHelper {
 public:
  TellovantDebugModeHelper() = delete;

  // Reads "tellovant.sdk.DebugMode" (default false) from the app's settings; when set, enableAllLogs.
  static void setDebugMode();
  // Sets the process-wide log level to ALL.
  static void enableAllLogs();
};

}  // namespace tellovant::ios
