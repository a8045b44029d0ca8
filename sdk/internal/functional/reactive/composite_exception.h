// An error that reports several failures as one: an ordered list of distinct errors (by identity), a
// message with their count, a chain of causes, and one trace block holding every error's trace. The
// errors belong to whoever raised them and are never changed: the chain is a head of the composite's
// own followed by the first error and that error's own causes; every error, with its causes, is in
// the list and the trace block. Nothing changes after construction, so a composite may be read from
// any thread.
#pragma once

#include <exception>
#include <mutex>
#include <optional>
#include <ostream>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::functional::reactive {

class CompositeException final : public core::exception::Throwable {
 public:
  // Heads the chain of causes; its message is always MESSAGE.
  class CompositeExceptionCausalChain : public core::exception::RuntimeException {
   public:
    static constexpr const char* MESSAGE = "Chain of Causes for CompositeException In Order Received =>";
    explicit CompositeExceptionCausalChain(std::exception_ptr cause) : RuntimeException(std::string(MESSAGE), cause) {}
  };

  // Output target of the trace block: the lock held while the block is written, and the writer.
  class PrintStreamOrWriter {
   public:
    virtual ~PrintStreamOrWriter() = default;
    virtual std::mutex& lock() = 0;
    virtual void println(const std::string& text) = 0;
  };

  // Builds the list from `errors` (null = absent): an entry that is itself a CompositeException
  // contributes its own entries; an absent entry (or collection) becomes a new NullPointerException;
  // an error met again keeps its first place.
  explicit CompositeException(const std::vector<std::exception_ptr>* errors);
  explicit CompositeException(const std::vector<std::exception_ptr>& errors)
      : CompositeException(&errors) {}

  const std::vector<std::exception_ptr>& getThrowables() const { return throwables_; }
  // "N _throwables occurred. "
  std::string getMessage() const { return *message(); }
  // The chain of causes: a CompositeExceptionCausalChain whose cause is the first entry; the same
  // object on every call.
  std::exception_ptr cause() const override { return chain_; }

  // Writes the trace block to the standard error stream, the given stream, or the given target.
  void printStackTrace() const;
  void printStackTrace(std::ostream& out) const override;
  void printStackTrace(PrintStreamOrWriter& target) const;

 private:
  CompositeException(std::vector<std::exception_ptr> distinct, int);
  static std::optional<std::string> messageFor(const std::vector<std::exception_ptr>& errors);
  std::string traceBlock() const;

  std::vector<std::exception_ptr> throwables_;
  std::exception_ptr chain_;
};

}  // namespace tellovant::sdk::internal::functional::reactive
