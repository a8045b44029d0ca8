/*
 * Searches the chain of described bases for injected fields and normalises type names into the
 * form used as component keys.
 */
#include "sdk/internal/core/component/type_description.h"

namespace tellovant::sdk::internal::core::component {

namespace {
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  // Resumes after the inserted text, so a replacement is never scanned again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}
}  // namespace

bool TypeDescription::hasInjectedFields() const {
  for (const TypeDescription* d = this; d != nullptr;) {
    if (!d->fields_.empty()) return true;
    d = d->baseType_ ? d->baseType_->getDescription() : nullptr;
  }
  return false;
}

namespace detail {
std::string componentTypeName(std::string qualified) {
  // Must precede the general rule, which would otherwise leave "std.basic_string<char>" behind.
  replaceAll(qualified, "std.__cxx11.basic_string<char>", "std.string");
  replaceAll(qualified, "std.__cxx11.", "std.");
  replaceAll(qualified, " >", ">");
  return qualified;
}
}  // namespace detail

}  // namespace tellovant::sdk::internal::core::component
