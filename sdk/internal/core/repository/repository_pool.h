// Keeps the repositories of a set of scopes, one per repository type, created on first request. The
// resolver's application pool serves APP, SESSION and USER: it creates APP repositories on demand and
// hands out SESSION and USER ones only after a transaction pool (one without APP) has been committed
// into it, which swaps all of them at once. Thread-safe: each pool has its own recursive lock; a commit
// takes the receiving pool's lock before the transaction's, and a pool never calls out to the resolver.
#pragma once

#include <initializer_list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "sdk/internal/core/component/type_handle.h"
#include "sdk/internal/core/repository/repository.h"
#include "sdk/internal/core/repository/repository_scope.h"

namespace tellovant::sdk::internal::core::repository {

class RepositoryPool {
 public:
  // An empty pool serving `scopes`; it is an application pool when they contain APP.
  explicit RepositoryPool(std::set<RepositoryScope> scopes);
  RepositoryPool(std::initializer_list<RepositoryScope> scopes)
      : RepositoryPool(std::set<RepositoryScope>(scopes)) {}
  RepositoryPool(const RepositoryPool&) = delete;
  RepositoryPool& operator=(const RepositoryPool&) = delete;

  // The pool's repository of type R, created on first request. Raises RuntimeException when R breaks
  // the constructor rules or its scope is not served (see the .cpp for the texts); a failure of R's
  // constructor passes unchanged.
  template <class R>
  std::shared_ptr<R> getRepository() {
    static_assert(std::is_base_of_v<Repository, R>, "R must be a Repository");
    return std::static_pointer_cast<R>(getRepository(component::TypeHandle::of<R>()));
  }
  // The same for a type handle; the result points at an object of that type.
  std::shared_ptr<void> getRepository(const component::TypeHandle& type);

  // Replaces this pool's repositories of the transaction's scopes by the transaction's repositories.
  // Raises RuntimeException "Can not commitRepositoryTransaction with Application scope." when the
  // transaction serves APP, changing nothing.
  void commitRepositoryTransaction(RepositoryPool& transaction);

  // Stores `repository` under T, without validation or scope check (for tests).
  template <class T>
  void injectTestRepository(std::shared_ptr<T> repository) {
    static_assert(std::is_base_of_v<Repository, T>, "T must be a Repository");
    std::shared_ptr<Repository> asRepository = repository;
    store(component::TypeHandle::of<T>(), Entry{std::move(asRepository), std::move(repository)});
  }

  // True when the pool does not serve APP.
  bool isTransactionPool() const;

 private:
  struct Entry {
    std::shared_ptr<Repository> repository;
    std::shared_ptr<void> object;  // the same repository, pointing at the type it is stored under
  };

  static void validateRepositoryClass(const component::TypeHandle& type);
  static Entry create(const component::TypeHandle& type);
  void store(const component::TypeHandle& type, Entry entry);
  std::string scopesText() const;

  mutable std::recursive_mutex lock_;
  std::unordered_map<std::string, Entry> repositoryMap_;  // guarded by lock_
  const std::set<RepositoryScope> repositoryScopes_;
};

}  // namespace tellovant::sdk::internal::core::repository
