/*
 * Runs up to two asynchronous chains to attach an identity to the current user. The first
 * validates the identity, sends it to the server and saves the returned user; its outcome arrives
 * in AdditionCallback. Success and ordinary failures go straight to the host's callback, while a
 * conflict makes the same use case object start a second chain, which fetches the user owning the
 * identity. ConflictUserCallback then reports that user or the fetch's failure. The identity and
 * the host's callback are handed from one stage to the next.
 */
#include "sdk/usermanagement/add_auth_identity_use_case.h"

#include <string>
#include <utility>

#include "sdk/error_code.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/tellovant_api_exception.h"
#include "sdk/usermanagement/add_auth_identity_func.h"
#include "sdk/usermanagement/conflict_user_access_helper.h"
#include "sdk/usermanagement/fetch_private_user_func.h"
#include "sdk/usermanagement/save_private_user_to_user_session_repo_func.h"
#include "sdk/usermanagement/validate_identity_func.h"

namespace tellovant::sdk::usermanagement {

namespace {

using internal::core::component::InjectorClass;

// The logger every use case shares.
internal::core::log::Log& useCaseLog() {
  return internal::core::log::TvLog::of<internal::core::usecase::UseCase>();
}

}  // namespace

// The outcome of the addition: completion, or a failure that may be a conflict.
class AddAuthIdentityUseCase::AdditionCallback final : public CompletionCallback {
 public:
  AdditionCallback(std::shared_ptr<AddAuthIdentityUseCase> useCase, std::shared_ptr<AuthIdentity> identity,
                   std::shared_ptr<AddAuthIdentityCallback> callback)
      : useCase_(std::move(useCase)), identity_(std::move(identity)), callback_(std::move(callback)) {}

  void onSuccess() override { callback_->onComplete(); }
  void onFailure(TellovantExceptionPtr error) override {
    // The null test must come first because isConflict takes a reference; a null error is passed
    // on to the host as it is.
    if (!error || !isConflict(*error)) {
      callback_->onFailure(std::move(error));
      return;
    }
    useCaseLog().debug("AddUserIdentityUseCase let's fetch conflict user");
    useCase_->fetchConflictUser(identity_, callback_);
  }

 private:
  // Holding the use case keeps it alive until the addition reports, since a conflict calls back
  // into it.
  const std::shared_ptr<AddAuthIdentityUseCase> useCase_;
  const std::shared_ptr<AuthIdentity> identity_;
  const std::shared_ptr<AddAuthIdentityCallback> callback_;
};

// The outcome of the conflict fetch.
class AddAuthIdentityUseCase::ConflictUserCallback final : public Callback<std::shared_ptr<ConflictUser>> {
 public:
  explicit ConflictUserCallback(std::shared_ptr<AddAuthIdentityCallback> callback) : callback_(std::move(callback)) {}

  void onSuccess(std::shared_ptr<ConflictUser> conflictUser) override { callback_->onConflict(std::move(conflictUser)); }
  void onFailure(TellovantExceptionPtr error) override {
    // The fetch uses the same identity, so an illegal-argument refusal here is reported as a
    // mismatch of user id and token. Other codes, and a null error, pass through untouched.
    if (error && error->getErrorCode() == ErrorCode::ILLEGAL_ARGUMENT) {
      error = TellovantExceptionPtr::make(
          TellovantException(ErrorCode::USERID_TOKEN_MISMATCH, std::string("UserId and token do not match")));
    }
    callback_->onFailure(std::move(error));
  }

 private:
  const std::shared_ptr<AddAuthIdentityCallback> callback_;
};

void AddAuthIdentityUseCase::execute(std::shared_ptr<AuthIdentity> identity,
                                     std::shared_ptr<AddAuthIdentityCallback> callback) {
  if (!callback) throw internal::core::exception::NullPointerException(std::string("Callback can not be null"));
  // The chain takes a copy of the identity, because the original is still needed below for a
  // possible conflict fetch. Saving comes last, so a failed addition leaves the stored user alone.
  auto chain = Observable<std::shared_ptr<AuthIdentity>>::just(identity)
                   .map(ValidateIdentityFunc::create())
                   .flatMap(InjectorClass::create<AddAuthIdentityFunc>())
                   .map(InjectorClass::create<SavePrivateUserToUserSessionRepoFunc>());
  // shared_from_this requires this object to be owned by a shared_ptr already; on a stack object
  // it would throw instead of starting the chain.
  AsyncUseCase::execute(chain, std::make_shared<AdditionCallback>(shared_from_this(), std::move(identity),
                                                                  std::move(callback)));
}

bool AddAuthIdentityUseCase::isConflict(const TellovantException& error) {
  // A server report can carry several errors, so it is searched for the code; comparing only its
  // own code could miss a conflict listed beside another error.
  if (const auto* apiError = dynamic_cast<const TellovantApiException*>(&error)) {
    return apiError->contains(ErrorCode::USER_CONFLICT);
  }
  return error.getErrorCode() == ErrorCode::USER_CONFLICT;
}

void AddAuthIdentityUseCase::fetchConflictUser(std::shared_ptr<AuthIdentity> identity,
                                               std::shared_ptr<AddAuthIdentityCallback> callback) {
  // Unlike the first chain, this one has no save step: the owner is only converted for the report
  // and does not replace the current user.
  auto chain = Observable<std::shared_ptr<AuthIdentity>>::just(std::move(identity))
                   .flatMap(InjectorClass::create<FetchPrivateUserFunc>())
                   .map([](std::shared_ptr<PrivateUser> owner) -> std::shared_ptr<ConflictUser> {
                     // Stops an absent owner before the dereference below, so onConflict is not
                     // given a user made from nothing.
                     if (!owner) throw internal::core::exception::NullPointerException(std::string("No conflict user"));
                     return ConflictUserAccessHelper::privateUserToConflictUser(*owner);
                   });
  AsyncUseCase::execute(chain, std::make_shared<ConflictUserCallback>(std::move(callback)));
}

}  // namespace tellovant::sdk::usermanagement
