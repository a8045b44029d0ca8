// Provides the component named "UserAgent", the User-Agent text of every server call, composed from the
// device's SuperProperties: "Tellovant SDK/<sdk version> <OS name>/<OS version> <runtime>/<runtime
// version>/<wrapper version> <app package>/<app version name>", where an absent value reads "null" and
// CR and LF are removed from every value. Registered only while nothing else is registered under the
// name, so a host can supply its own text. Stateless.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "sdk/internal/core/component/component_provider.h"
#include "sdk/internal/core/super_properties.h"

namespace tellovant::sdk::internal::core::network {

class UserAgentStringProvider final : public component::ComponentProvider<std::string> {
 public:
  static constexpr std::string_view USER_AGENT_KEY = "UserAgent";

  // Asks `resolver` for the SuperProperties component and composes the text.
  std::shared_ptr<std::string> provideComponent(component::ComponentResolver& resolver) override;

  // The text for `properties` (see above); NullPointerException for null.
  static std::string compose(const std::shared_ptr<SuperProperties>& properties);
};

}  // namespace tellovant::sdk::internal::core::network
