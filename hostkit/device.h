// The stand-in for what the platform tells about the device: the main screen, the system, the user's
// languages and time zone, the uptime, the hardware, the cellular carrier and the identifier for the
// app's vendor. Values are real from Linux where Linux has them (uname, the environment's locale, the
// system time zone, CLOCK_BOOTTIME, a connected display) and come from the device profile where it
// has none (a carrier, a radio technology); the profile also overrides any real value, which is how
// tests and the sample app present a particular phone. Thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tellovant::hostkit {

// The main screen: its size in points and how many pixels a point has.
struct Screen {
  double width = 0;
  double height = 0;
  double scale = 1;
};

// The kind of device the app runs on.
enum class UserInterfaceIdiom { Phone, Pad };

// Values that replace what Linux reports; an absent field keeps the real value.
struct DeviceProfile {
  std::optional<Screen> screen;
  std::optional<std::string> systemVersion;
  // The hardware model identifier, in place of uname's machine field.
  std::optional<std::string> machine;
  // Language tags, most preferred first ("pt-BR").
  std::optional<std::vector<std::string>> preferredLanguages;
  std::optional<std::string> timeZone;
  // The cellular carrier's name; Linux has none.
  std::optional<std::string> carrierName;
  // The current radio access technology, one of RadioAccessTechnology; Linux has none.
  std::optional<std::string> radioAccessTechnology;
  // A phone unless set.
  std::optional<UserInterfaceIdiom> userInterfaceIdiom;
};

// The radio access technologies a cellular connection reports.
struct RadioAccessTechnology {
  RadioAccessTechnology() = delete;
  static constexpr std::string_view GPRS = "GPRS";
  static constexpr std::string_view EDGE = "Edge";
  static constexpr std::string_view WCDMA = "WCDMA";
  static constexpr std::string_view HSDPA = "HSDPA";
  static constexpr std::string_view HSUPA = "HSUPA";
  static constexpr std::string_view CDMA_1X = "CDMA1x";
  static constexpr std::string_view CDMA_EVDO_REV0 = "CDMAEVDORev0";
  static constexpr std::string_view CDMA_EVDO_REVA = "CDMAEVDORevA";
  static constexpr std::string_view CDMA_EVDO_REVB = "CDMAEVDORevB";
  static constexpr std::string_view EHRPD = "eHRPD";
  static constexpr std::string_view LTE = "LTE";
};

class Device {
 public:
  Device() = delete;

  // Replaces the profile (an empty profile gives every real value back).
  static void setProfile(DeviceProfile profile);
  static DeviceProfile profile();

  // The profile's screen, else the first connected display's current mode in pixels at scale 1, else
  // a screen of 0 by 0 points.
  static Screen mainScreen();
  // The profile's version, else the kernel release.
  static std::string systemVersion();
  // Whether the system version is at least `version`, comparing their runs of digits as numbers
  // ("10.3" is below "11", "9.0" is at least "9").
  static bool systemVersionIsAtLeast(std::string_view version);
  // The profile's idiom, else a phone.
  static UserInterfaceIdiom userInterfaceIdiom();
  // The profile's model, else uname's machine field ("x86_64").
  static std::string machine();
  // The profile's languages, else those of $LANGUAGE (a colon-separated list), then $LC_ALL,
  // $LC_MESSAGES and $LANG, as language tags without duplicates: "pt_BR.UTF-8" reads "pt-BR"; "C" and
  // "POSIX" name no language. Empty when none is set.
  static std::vector<std::string> preferredLanguages();
  // The language tag of one locale name as preferredLanguages reads it; none for "C", "POSIX" or empty.
  static std::optional<std::string> languageTagOfLocale(std::string_view locale);
  // The profile's time zone, else $TZ, else the zone /etc/localtime links to, else /etc/timezone,
  // else "UTC".
  static std::string timeZoneName();
  // Seconds since the device started, suspended time included.
  static double systemUptime();
  // The profile's carrier, else none.
  static std::optional<std::string> carrierName();
  // The profile's radio technology, else none.
  static std::optional<std::string> currentRadioAccessTechnology();
  // The identifier for the app's vendor, as upper-case UUID text: made on first use and kept in the
  // current app container (Library/vendor_identifier, mode 0600), so it is the same in every run. None
  // when it cannot be kept.
  static std::optional<std::string> identifierForVendor();
};

}  // namespace tellovant::hostkit
