// The referrers that arrive before the session is initialised, kept in local storage until an app-open
// request has carried them: per source, one JSON object text of one referrer's parameters (member name
// the parameter key, value a JSON string) under "deep_link_referrer", "facebook_referrer" or
// "google_referrer". A later referrer of the same source replaces the earlier one.
//
// Writing and the removal after an answer take one process-wide lock, so that a removal takes away only
// the text that was read for the request: a referrer written while the request was in flight stays for
// the next one. Static only; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "sdk/internal/core/local_storage.h"
#include "sdk/invites/referrer_source.h"

namespace tellovant::sdk::invites {

class PersistedReferrers {
 public:
  using Parameters = std::unordered_map<std::string, std::string>;

  // What one read found under a source's key.
  struct Stored {
    // The stored text, absent when the key holds none.
    std::optional<std::string> text;
    // The parameters of that text that a request can carry.
    Parameters parameters;
  };

  PersistedReferrers() = delete;

  static std::string_view keyOf(ReferrerSource source);
  // Stores the parameters as the source's referrer, replacing the stored one.
  static void write(internal::core::LocalStorage& storage, ReferrerSource source, const Parameters& parameters);
  static Stored read(internal::core::LocalStorage& storage, ReferrerSource source);
  // Removes the source's referrer when its key still holds `text` (nothing when `text` is absent).
  static void removeIfUnchanged(internal::core::LocalStorage& storage, ReferrerSource source,
                                const std::optional<std::string>& text);

  // The parameters a stored text gives: the members of a JSON object whose name is a wire parameter key
  // ("Url", "InstallBeginTimestamp", "ReferrerClickTimestamp", "Value") and whose value is a string.
  // Any other member can not be sent; it is dropped with a warning, so that it never blocks the
  // request. Text that is not JSON gives none and one debug line "Could not parse persisted referrel
  // parameters."; JSON that is not an object gives none.
  static Parameters parse(std::string_view text);
};

}  // namespace tellovant::sdk::invites
