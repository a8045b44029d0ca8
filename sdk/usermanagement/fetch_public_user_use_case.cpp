/*
 * Passes the user id, even an absent one, to the communication layer and leaves running the
 * request and reporting to AsyncUseCase::execute.
 */
#include "sdk/usermanagement/fetch_public_user_use_case.h"

#include <utility>

namespace tellovant::sdk::usermanagement {

void FetchPublicUserUseCase::execute(std::optional<std::string> userId,
                                     std::shared_ptr<Callback<std::shared_ptr<PublicUser>>> callback) {
  AsyncUseCase::execute(communication()->getPublicUserById(std::move(userId)), std::move(callback));
}

}  // namespace tellovant::sdk::usermanagement
