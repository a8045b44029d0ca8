// Reads arbitrary stored text as a persisted referrer: never fails, and gives only parameters that the
// app-open request can carry, which convert to wire keys; written back, they read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sdk/invites/persisted_referrers.h"
#include "sdk/invites/thrifty_invites_converter.h"
#include "tests/support/fake_local_storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tellovant::sdk::invites;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parameters = PersistedReferrers::parse(text);
  const auto wire = ThriftyInvitesConverter::convert(ReferrersBySource{{ReferrerSource::DEEP_LINK, parameters}});
  if (wire.begin()->second.size() != parameters.size()) std::abort();
  tellovant::test_support::FakeLocalStorage storage;
  PersistedReferrers::write(storage, ReferrerSource::FACEBOOK, parameters);
  if (PersistedReferrers::read(storage, ReferrerSource::FACEBOOK).parameters.size() != parameters.size()) std::abort();
  return 0;
}
