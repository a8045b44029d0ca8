#include "sdk/language_codes.h"

namespace tellovant::sdk {

namespace {
std::string displayNameOf(std::string_view constantName) {
  std::string name(constantName);
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (i == 0 && c >= 'a' && c <= 'z') name[i] = static_cast<char>(c - 'a' + 'A');
    if (i > 0 && c >= 'A' && c <= 'Z') name[i] = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}
}  // namespace

const std::map<std::string, std::string>& LanguageCodes::all() {
  // Never destroyed, as every table below: threads of the library may read them while the process exits.
  static const auto& codes = *new std::map<std::string, std::string>([] {
    std::map<std::string, std::string> byCode;
    for (const auto& [name, code] : CONSTANTS) {
      if (name == "DEFAULT_LANGUAGE") continue;
      byCode.emplace(code, displayNameOf(name));
    }
    return byCode;
  }());
  return codes;
}

}  // namespace tellovant::sdk
