/*
 * Creates repositories lazily and caches them by type name, and merges a transaction pool into a
 * longer-lived one. A request looks in the map first, then validates the type, creates the object
 * and checks its scope. The scope checks therefore apply only to newly created objects, which is
 * how SESSION and USER repositories become available once a commit has put them in the map.
 */
#include "sdk/internal/core/repository/repository_pool.h"

#include <source_location>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core::repository {

using component::TypeHandle;
using exception::RuntimeException;

RepositoryPool::RepositoryPool(std::set<RepositoryScope> scopes) : repositoryScopes_(std::move(scopes)) {}

bool RepositoryPool::isTransactionPool() const { return !repositoryScopes_.contains(RepositoryScope::APP); }

std::shared_ptr<void> RepositoryPool::getRepository(const TypeHandle& type) {
  std::lock_guard guard(lock_);
  if (auto found = repositoryMap_.find(type.getName()); found != repositoryMap_.end()) {
    return found->second.object;
  }
  validateRepositoryClass(type);
  // The scope can be read only from an instance, so the object is built before it is known to be
  // allowed. On refusal it is dropped and never reaches the map.
  Entry entry = create(type);
  RepositoryScope scope = entry.repository->getScope();
  // An application pool serving SESSION still refuses to create a SESSION repository itself:
  // before a commit the request ends here, afterwards the lookup above finds the committed one.
  if (!isTransactionPool() && scope != RepositoryScope::APP) {
    throw RuntimeException("Can not get '" + type.getName() + "' from this RepositoryPool. Scope '" +
                           scope.toString() + "' not initialised.");
  }
  // In an application pool only APP gets this far, so this mainly stops a transaction pool from
  // creating repositories of scopes it does not serve.
  if (!repositoryScopes_.contains(scope)) {
    throw RuntimeException("Can not get '" + type.getName() +
                           "' from this RepositoryPool. Valid scopes are " + scopesText());
  }
  repositoryMap_.emplace(type.getName(), entry);
  return entry.object;
}

void RepositoryPool::validateRepositoryClass(const TypeHandle& type) {
  // The public constructors are those the type's description lists; a type without a description has
  // the one the compiler can see, if any. An abstract type counts as having one: creating it fails.
  size_t publicConstructors = 0;
  bool withArguments = false;
  if (const auto* description = type.getDescription()) {
    for (const auto& constructor : description->getConstructors()) {
      ++publicConstructors;
      withArguments = withArguments || !constructor.parameters.empty();
    }
  } else if (type.canCreateWithoutArguments() || type.isInterface()) {
    publicConstructors = 1;
  }
  // The message names the type; it is made only for a refusal, whose frame is this function's.
  const auto refusal = [&](const char* reason, std::source_location where = std::source_location::current()) {
    return RuntimeException("Can't instantiate [" + type.toString() + "]. " + reason, where);
  };
  if (publicConstructors == 0 && !type.isInterface()) throw refusal("It must not have a private constructor.");
  // Tested before the arguments, so a type with two constructors, one of them taking parameters,
  // is reported for having several.
  if (publicConstructors > 1) throw refusal("It must not have multiple constructors");
  if (withArguments) throw refusal("Constructor must have no arguments.");
}

RepositoryPool::Entry RepositoryPool::create(const TypeHandle& type) {
  if (type.isInterface()) {
    throw RuntimeException("Can't instantiate [" + type.toString() +
                               "]. Repository can have only one constructor without parameters.",
                           std::make_exception_ptr(RuntimeException(type.getName() + " is abstract")));
  }
  std::shared_ptr<void> object;
  if (const auto* description = type.getDescription()) {
    // Validation has ensured that exactly one constructor without parameters is listed, so front()
    // exists.
    object = description->getConstructors().front().invoke({});
  } else {
    object = type.createWithoutArguments();
  }
  // A void pointer cannot be turned into a Repository without knowing the real type, so the handle
  // converts it and both pointers are kept.
  return Entry{type.asRepository(object), object};
}

void RepositoryPool::store(const TypeHandle& type, Entry entry) {
  std::lock_guard guard(lock_);
  repositoryMap_.insert_or_assign(type.getName(), std::move(entry));
}

void RepositoryPool::commitRepositoryTransaction(RepositoryPool& transaction) {
  std::lock_guard guard(lock_);
  // Refused before anything is touched, so this pool stays as it was.
  if (!transaction.isTransactionPool()) {
    throw RuntimeException(std::string("Can not commitRepositoryTransaction with Application scope."));
  }
  std::vector<std::pair<std::string, Entry>> incoming;
  {
    std::lock_guard transactionGuard(transaction.lock_);
    // Copies the entries, so the transaction keeps its own map and both pools then share the same
    // repositories.
    incoming.assign(transaction.repositoryMap_.begin(), transaction.repositoryMap_.end());
  }
  // Removes by scope, not by key. If this pool holds SESSION repositories A and B and the
  // transaction created only a new A, B goes too; no state of the old session survives.
  std::erase_if(repositoryMap_, [&](const auto& item) {
    return transaction.repositoryScopes_.contains(item.second.repository->getScope());
  });
  for (auto& [key, entry] : incoming) repositoryMap_.insert_or_assign(key, std::move(entry));
}

std::string RepositoryPool::scopesText() const {
  std::string text = "[";
  for (RepositoryScope scope : repositoryScopes_) {
    if (text.size() > 1) text += ", ";
    text += scope.toString();
  }
  return text + "]";
}

}  // namespace tellovant::sdk::internal::core::repository
