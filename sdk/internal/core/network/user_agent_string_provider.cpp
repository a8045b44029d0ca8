/*
 * Builds the text in one pass: provideComponent fetches the properties through the resolver,
 * compose joins them in a fixed order, and part turns each optional value into header-ready text.
 */
#include "sdk/internal/core/network/user_agent_string_provider.h"

#include <algorithm>

#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core::network {

namespace {

// A value as it goes into the header: "null" when absent, without line breaks.
std::string part(const std::optional<std::string>& value) {
  // An absent value still fills its slot, so the fields around it keep their positions; a present
  // but empty value stays empty.
  if (!value) return "null";
  std::string text = *value;
  // A line break inside the value would end the header early, so "1.2\r\n" becomes "1.2". Only the
  // local copy changes, not the property.
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  return text;
}

}  // namespace

std::shared_ptr<std::string> UserAgentStringProvider::provideComponent(
    component::ComponentResolver& resolver) {
  return std::make_shared<std::string>(compose(resolver.getComponent<SuperProperties>()));
}

std::string UserAgentStringProvider::compose(const std::shared_ptr<SuperProperties>& properties) {
  if (!properties) throw exception::NullPointerException(std::string("superProperties"));
  auto& p = *properties;
  std::string text = "Tellovant SDK/";
  text += part(p.getSdkVersion());
  text += ' ';
  text += p.getOperatingSystemName().name();
  text += '/';
  text += part(p.getOperatingSystemVersion());
  text += ' ';
  text += part(p.getSdkRuntime());
  text += '/';
  text += part(p.getSdkRuntimeVersion());
  text += '/';
  text += part(p.getSdkWrapperVersion());
  text += ' ';
  text += part(p.getAppPackageName());
  text += '/';
  text += part(p.getAppVersionName());
  return text;
}

}  // namespace tellovant::sdk::internal::core::network
