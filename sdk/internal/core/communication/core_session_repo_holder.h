// The way long-lived components reach the current session repository. Its provider can be replaced:
// initialisation points it at the repositories it is building, so that the calls it makes use the new
// session, and resets it afterwards; the default provider asks the resolver on every get. Thread-safe:
// the provider is replaced and read atomically, and a reader sees either the old or the new one.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/repository/core_session_repo.h"

namespace tellovant::sdk::internal::core::communication {

class CoreSessionRepoHolder {
 public:
  // How the session repository is reached.
  class RepoProvider {
   public:
    virtual ~RepoProvider() = default;
    // The session repository, or null. May raise (the resolver does while no session exists).
    virtual std::shared_ptr<repository::CoreSessionRepo> get() = 0;
    // A provider over a callable.
    static std::shared_ptr<RepoProvider> of(std::function<std::shared_ptr<repository::CoreSessionRepo>()> body);
  };

  // Installs the default provider; the resolver field is injected after construction.
  CoreSessionRepoHolder();
  CoreSessionRepoHolder(const CoreSessionRepoHolder&) = delete;
  CoreSessionRepoHolder& operator=(const CoreSessionRepoHolder&) = delete;

  // What the current provider gives (may be null); whatever it raises passes through.
  std::shared_ptr<repository::CoreSessionRepo> get() const;
  // Installs the default provider, which asks the resolver for the CoreSessionRepo on every get and so
  // raises the resolver's RuntimeException while no session repository exists.
  void reset();
  // Installs `provider` (not null).
  void setProvider(std::shared_ptr<RepoProvider> provider);

  static auto injection() {
    return component::describe<CoreSessionRepoHolder>().inject(&CoreSessionRepoHolder::componentResolver_);
  }

 private:
  std::weak_ptr<component::ComponentResolver> componentResolver_;  // injected; the resolver owns this holder
  mutable std::mutex lock_;
  std::shared_ptr<RepoProvider> provider_;  // guarded by lock_
};

}  // namespace tellovant::sdk::internal::core::communication
