/*
 * Gives callers the current session repository through a replaceable provider. By default the
 * provider asks the component resolver at each get(); setProvider() swaps in another and reset()
 * restores the default. The provider pointer is shared state guarded by lock_, but the provider
 * itself runs outside that lock.
 */
#include "sdk/internal/core/communication/core_session_repo_holder.h"

#include <string>
#include <utility>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core::communication {

namespace {

using repository::CoreSessionRepo;

class CallableRepoProvider final : public CoreSessionRepoHolder::RepoProvider {
 public:
  explicit CallableRepoProvider(std::function<std::shared_ptr<CoreSessionRepo>()> body) : body_(std::move(body)) {}
  // An empty function yields a null repository instead of std::bad_function_call.
  std::shared_ptr<CoreSessionRepo> get() override { return body_ ? body_() : nullptr; }

 private:
  std::function<std::shared_ptr<CoreSessionRepo>()> body_;
};

// Asks the resolver on every get; the resolver is held weakly because it owns the holder.
class ResolverRepoProvider final : public CoreSessionRepoHolder::RepoProvider {
 public:
  explicit ResolverRepoProvider(const std::weak_ptr<component::ComponentResolver>* resolver) : resolver_(resolver) {}
  std::shared_ptr<CoreSessionRepo> get() override {
    // The strong reference keeps the resolver alive until getRepository returns.
    auto resolver = resolver_->lock();
    if (!resolver) {
      throw exception::NullPointerException(std::string("CoreSessionRepoHolder has no ComponentResolver"));
    }
    return resolver->getRepository<CoreSessionRepo>();
  }

 private:
  // Points into the holder, which outlives every provider it installs.
  const std::weak_ptr<component::ComponentResolver>* resolver_;
};

}  // namespace

std::shared_ptr<CoreSessionRepoHolder::RepoProvider> CoreSessionRepoHolder::RepoProvider::of(
    std::function<std::shared_ptr<CoreSessionRepo>()> body) {
  return std::make_shared<CallableRepoProvider>(std::move(body));
}

CoreSessionRepoHolder::CoreSessionRepoHolder() { reset(); }

std::shared_ptr<CoreSessionRepo> CoreSessionRepoHolder::get() const {
  // The local copy keeps the provider alive if another thread replaces it during the call, and
  // lets it run without holding lock_.
  std::shared_ptr<RepoProvider> provider;
  {
    std::lock_guard guard(lock_);
    provider = provider_;
  }
  return provider->get();
}

// Passes the field's address, not its present value, so a resolver assigned after the
// constructor's reset() is still found by a later get().
void CoreSessionRepoHolder::reset() { setProvider(std::make_shared<ResolverRepoProvider>(&componentResolver_)); }

void CoreSessionRepoHolder::setProvider(std::shared_ptr<RepoProvider> provider) {
  // Refusing null here lets get() call the provider unchecked.
  if (!provider) throw exception::NullPointerException(std::string("provider can not be null"));
  std::lock_guard guard(lock_);
  provider_ = std::move(provider);
}

}  // namespace tellovant::sdk::internal::core::communication
