/*
 * Answers questions about the device by asking a process-wide profile first and the Linux system
 * second. Most getters copy one profile field through profiled and fall back to uname, environment
 * variables, sysfs or files under /etc only when that field is absent. The profile sits behind one
 * mutex, held just for the copy. The vendor identifier takes another route: it ignores the profile
 * and lives in a file of the app container, under a lock of its own.
 */
#include "hostkit/device.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>
#include <utility>

#include "hostkit/app_container.h"
#include "hostkit/file_manager.h"
#include "sdk/internal/core/util/uuid.h"

namespace tellovant::hostkit {

namespace fs = std::filesystem;

namespace {

std::mutex& profileLock() {
  static std::mutex lock;
  return lock;
}

DeviceProfile& storedProfile() {
  // Allocated once and never destroyed, so a thread still running while the process exits can read
  // it.
  static auto& profile = *new DeviceProfile();
  return profile;
}

// Copies a single field, chosen by member pointer, under the lock. The lock is released on return,
// so a caller's slower fallback runs without it.
template <class T>
std::optional<T> profiled(std::optional<T> DeviceProfile::*field) {
  std::lock_guard guard(profileLock());
  return storedProfile().*field;
}

std::string firstLineOf(const fs::path& path) {
  try {
    // An absent file reads as empty text, and so does one that fails to read, through the catch
    // below. Without a newline, find gives npos and substr keeps the whole content.
    auto content = FileManager::readIfExists(path).value_or("");
    return content.substr(0, content.find('\n'));
  } catch (const std::system_error&) {
    return {};
  }
}

// The current mode of the first connected display, as sysfs lists it ("1920x1080").
std::optional<Screen> connectedDisplay() {
  std::error_code error;
  // The error_code forms do not throw: a missing folder or a failed step ends the loop, and the
  // caller gets no display.
  for (fs::directory_iterator entry("/sys/class/drm", error), end; !error && entry != end; entry.increment(error)) {
    // Entries that are no connector have no status file; they read as empty text and are skipped
    // here.
    if (firstLineOf(entry->path() / "status") != "connected") continue;
    unsigned width = 0;
    unsigned height = 0;
    // Both numbers must parse, otherwise the search goes on with the next connector.
    if (std::sscanf(firstLineOf(entry->path() / "modes").c_str(), "%ux%u", &width, &height) == 2) {
      return Screen{static_cast<double>(width), static_cast<double>(height), 1};
    }
  }
  return std::nullopt;
}

std::string randomUuid() {
  std::random_device source;
  unsigned char bytes[16];
  for (auto& byte : bytes) byte = static_cast<unsigned char>(source());
  // The masks keep the random low bits: 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8 becomes
  // 0xBF.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  // Room for 32 digits, 4 hyphens and the terminating null.
  char text[37];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

// The zone name inside a path of the time-zone database (".../zoneinfo/Europe/Amsterdam").
std::optional<std::string> zoneOfPath(const std::string& path) {
  constexpr std::string_view MARK = "zoneinfo/";
  const auto at = path.find(MARK);
  // A path that ends right after the mark names no zone, so it gives none rather than empty text.
  if (at == std::string::npos || at + MARK.size() == path.size()) return std::nullopt;
  return path.substr(at + MARK.size());
}

}  // namespace

void Device::setProfile(DeviceProfile profile) {
  std::lock_guard guard(profileLock());
  storedProfile() = std::move(profile);
}

DeviceProfile Device::profile() {
  std::lock_guard guard(profileLock());
  return storedProfile();
}

Screen Device::mainScreen() {
  if (auto screen = profiled(&DeviceProfile::screen)) return *screen;
  return connectedDisplay().value_or(Screen{0, 0, 1});
}

std::string Device::systemVersion() {
  if (auto version = profiled(&DeviceProfile::systemVersion)) return *version;
  struct utsname system {};
  return ::uname(&system) == 0 ? system.release : "";
}

namespace {

// Orders two version texts as the platform's numeric comparison does: runs of digits compare by their
// value, other characters one by one, and a text that is a prefix of the other comes first.
int compareNumerically(std::string_view a, std::string_view b) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      size_t endA = i;
      size_t endB = j;
      while (endA < a.size() && isDigit(a[endA])) ++endA;
      while (endB < b.size() && isDigit(b[endB])) ++endB;
      // The runs are compared as text, never converted, so a run of any length cannot overflow.
      // Leading zeros are dropped first, down to one digit: "007" becomes "7" and "000" becomes
      // "0".
      auto runA = a.substr(i, endA - i);
      auto runB = b.substr(j, endB - j);
      while (runA.size() > 1 && runA.front() == '0') runA.remove_prefix(1);
      while (runB.size() > 1 && runB.front() == '0') runB.remove_prefix(1);
      // Without leading zeros the longer run is the larger number: "10" beats "9" by 2 digits to
      // 1. Only runs of equal length need the digit comparison that follows.
      if (runA.size() != runB.size()) return runA.size() < runB.size() ? -1 : 1;
      if (const int order = runA.compare(runB); order != 0) return order < 0 ? -1 : 1;
      i = endA;
      j = endB;
      continue;
    }
    // A digit facing a non-digit also lands here and is ordered by character code.
    if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
    ++i;
    ++j;
  }
  // At most one text has characters left: "9.0" against "9" leaves ".0", so the first one is the
  // greater.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace

bool Device::systemVersionIsAtLeast(std::string_view version) {
  return compareNumerically(systemVersion(), version) >= 0;
}

UserInterfaceIdiom Device::userInterfaceIdiom() {
  return profiled(&DeviceProfile::userInterfaceIdiom).value_or(UserInterfaceIdiom::Phone);
}

std::string Device::machine() {
  if (auto machine = profiled(&DeviceProfile::machine)) return *machine;
  struct utsname system {};
  return ::uname(&system) == 0 ? system.machine : "";
}

std::vector<std::string> Device::preferredLanguages() {
  if (auto languages = profiled(&DeviceProfile::preferredLanguages)) return *languages;
  std::vector<std::string> result;
  // Skips a tag that is already listed, so each language keeps its earliest, most preferred place.
  auto add = [&result](std::string_view locale) {
    auto tag = languageTagOfLocale(locale);
    if (tag && std::find(result.begin(), result.end(), *tag) == result.end()) result.push_back(*tag);
  };
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string_view rest(list);
    while (!rest.empty()) {
      const auto colon = rest.find(':');
      // With "pt_BR::en" this adds "pt-BR", then an empty piece that yields no tag, then "en". At
      // the last piece colon is npos, which takes all that is left and then ends the loop.
      add(rest.substr(0, colon));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* locale = std::getenv(name)) add(locale);
  }
  return result;
}

std::optional<std::string> Device::languageTagOfLocale(std::string_view locale) {
  // Cuts the encoding and the modifier: "sr_RS@latin" becomes "sr_RS", which the loop below turns
  // into "sr-RS".
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale.empty() || locale == "C" || locale == "POSIX") return std::nullopt;
  std::string tag;
  for (char c : locale) {
    if (c == '_' || c == '-') {
      tag.push_back('-');
    } else if (std::isalnum(static_cast<unsigned char>(c))) {
      tag.push_back(c);
    } else {
      // Any other character rejects the whole name instead of being dropped.
      return std::nullopt;
    }
  }
  return tag;
}

std::string Device::timeZoneName() {
  if (auto zone = profiled(&DeviceProfile::timeZone)) return *zone;
  if (const char* tz = std::getenv("TZ"); tz && *tz) {
    // A leading colon is stripped, so ":Europe/Paris" gives "Europe/Paris". An absolute path
    // counts only if zoneOfPath finds a zone in it; otherwise the search moves on to
    // /etc/localtime.
    const std::string value(tz[0] == ':' ? tz + 1 : tz);
    if (!value.empty() && value[0] != '/') return value;
    if (auto zone = zoneOfPath(value)) return *zone;
  }
  std::error_code error;
  // Only the link's target text is read. If /etc/localtime is a regular file, this reports an
  // error and /etc/timezone is tried.
  if (auto target = fs::read_symlink("/etc/localtime", error); !error) {
    if (auto zone = zoneOfPath(target.string())) return *zone;
  }
  if (auto zone = firstLineOf("/etc/timezone"); !zone.empty()) return zone;
  return "UTC";
}

double Device::systemUptime() {
  struct timespec now {};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::optional<std::string> Device::carrierName() { return profiled(&DeviceProfile::carrierName); }

std::optional<std::string> Device::currentRadioAccessTechnology() {
  return profiled(&DeviceProfile::radioAccessTechnology);
}

std::optional<std::string> Device::identifierForVendor() {
  // Covers the whole read-or-create sequence; otherwise two threads on first use could each make
  // an identifier, and one would return a value that the other then replaced.
  static std::mutex lock;
  std::lock_guard guard(lock);
  const auto library = AppContainer::current()->libraryDirectory();
  const auto file = library / "vendor_identifier";
  try {
    // Stored text that is not a UUID counts as missing and is overwritten with a new identifier.
    if (auto stored = FileManager::readIfExists(file); stored && sdk::internal::core::util::Uuid::isText(*stored)) return *stored;
    auto identifier = randomUuid();
    FileManager::createPrivateDirectory(library);
    FileManager::writeAtomically(file, identifier, 0600);
    return identifier;
  } catch (const std::system_error&) {
    // An identifier that could not be stored would differ on the next call, so none is returned.
    return std::nullopt;
  }
}

}  // namespace tellovant::hostkit
