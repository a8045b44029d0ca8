/*
 * Reads an error's details out of its user info, a map from keys to variant values. Lookups go
 * through valueOf, and a missing entry gives a fallback or an empty result. The accessors return
 * copies, so a result outlives the error.
 */
#include <tellovant/error.h>

#include <tellovant/constants.h>

#include <utility>

namespace tellovant {

namespace {

// Null means either no such key or a value of another type. The pointer leads into userInfo, so it
// must not outlive that map.
template <class T>
const T* valueOf(const Error::UserInfo& userInfo, std::string_view key) {
  auto entry = userInfo.find(std::string(key));
  return entry == userInfo.end() ? nullptr : std::get_if<T>(&entry->second);
}

}  // namespace

Error::Error(std::string domain, int64_t code, UserInfo userInfo, std::optional<std::string> stacktrace)
    : domain_(std::move(domain)), code_(code), userInfo_(std::move(userInfo)), stacktrace_(std::move(stacktrace)) {}

std::optional<std::string> Error::description() const {
  const auto* text = valueOf<std::string>(userInfo_, kLocalizedDescriptionKey);
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::string Error::localizedDescription() const {
  if (auto text = description()) return *text;
  return "The operation couldn’t be completed. (" + domain_ + " error " + std::to_string(code_) + ".)";
}

std::vector<Error> Error::errorsList() const {
  const auto* errors = valueOf<std::vector<Error>>(userInfo_, Tellovant_ErrorKey_ErrorsList);
  return errors ? *errors : std::vector<Error>{};
}

std::optional<Error::Context> Error::context() const {
  const auto* context = valueOf<Context>(userInfo_, Tellovant_ErrorKey_Context);
  return context ? std::optional<Context>(*context) : std::nullopt;
}

}  // namespace tellovant
