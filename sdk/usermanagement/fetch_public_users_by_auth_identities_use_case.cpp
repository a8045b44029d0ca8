/*
 * Turns a provider id and a list of user ids into one lookup request, which AsyncUseCase::execute
 * runs for the callback.
 */
#include "sdk/usermanagement/fetch_public_users_by_auth_identities_use_case.h"

#include <utility>

namespace tellovant::sdk::usermanagement {

void FetchPublicUsersByAuthIdentitiesUseCase::execute(std::optional<std::string> providerId,
                                                      std::optional<std::vector<std::string>> providerUserIds,
                                                      std::shared_ptr<Callback<Result>> callback) {
  // An absent provider id or list is passed on as absent, not replaced by a default.
  AsyncUseCase::execute(communication()->getPublicUsersByAuthIdentities(std::move(providerId), std::move(providerUserIds)),
                        std::move(callback));
}

}  // namespace tellovant::sdk::usermanagement
