/*
 * Flattens the given errors into one list without repeats, then prints them as a single block of
 * text. Construction has two stages: distinctEntries builds the list, and the private constructor
 * derives the message and cause chain from it. Each printStackTrace form ends in the one taking a
 * target, which writes the text from traceBlock under that target's lock.
 */
#include "sdk/internal/functional/reactive/composite_exception.h"

#include <algorithm>
#include <iostream>
#include <sstream>

namespace tellovant::sdk::internal::functional::reactive {

namespace {

using core::exception::NullPointerException;

std::vector<std::exception_ptr> distinctEntries(const std::vector<std::exception_ptr>* errors) {
  std::vector<std::exception_ptr> out;
  auto add = [&out](const std::exception_ptr& e) {
    if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
  };
  if (errors == nullptr) {
    add(std::make_exception_ptr(NullPointerException(std::nullopt)));
    return out;
  }
  for (const auto& error : *errors) {
    if (!error) {
      // Each absent entry gets an exception object of its own, so two of them give two list
      // entries.
      add(std::make_exception_ptr(NullPointerException(std::nullopt)));
      continue;
    }
    try {
      std::rethrow_exception(error);
    } catch (const CompositeException& composite) {
      // One level is enough, as the inner composite's list was already flattened when it was
      // built.
      for (const auto& inner : composite.getThrowables()) add(inner);
    } catch (...) {
      add(error);
    }
  }
  return out;
}

// Stands in for the target's own lock when a plain stream is written to.
std::mutex& streamLock() {
  static std::mutex lock;
  return lock;
}

class WrappedPrintStream final : public CompositeException::PrintStreamOrWriter {
 public:
  explicit WrappedPrintStream(std::ostream& out) : out_(out) {}
  std::mutex& lock() override { return streamLock(); }
  void println(const std::string& text) override { out_ << text << "\n" << std::flush; }

 private:
  std::ostream& out_;
};

void appendSection(std::string& out, const std::exception_ptr& error, const std::string& prefix,
                   std::vector<std::exception_ptr>& visited) {
  // Recorded before the cause is looked up, so an error that is its own cause also stops here. For
  // A caused by B caused by A, the section prints A, then B, and ends.
  visited.push_back(error);
  out += prefix + core::exception::toStringOf(error) + "\n";
  for (const auto& frame : core::exception::stackTraceOf(error)) {
    out += "\t\tat " + frame.toString() + "\n";
  }
  auto cause = core::exception::causeOf(error);
  // A cause met before in this section would repeat forever.
  if (cause && std::find(visited.begin(), visited.end(), cause) == visited.end()) {
    out += "\tCaused by: ";
    appendSection(out, cause, "", visited);
  }
}

}  // namespace

// The extra 0 picks the private constructor; a lone vector would match the public reference form,
// which delegates back to this one.
CompositeException::CompositeException(const std::vector<std::exception_ptr>* errors)
    : CompositeException(distinctEntries(errors), 0) {}

// Not reachable from outside: builds from the already distinct list.
CompositeException::CompositeException(std::vector<std::exception_ptr> distinct, int)
    : Throwable(messageFor(distinct)),
      throwables_(std::move(distinct)),
      chain_(std::make_exception_ptr(
          CompositeExceptionCausalChain(throwables_.empty() ? nullptr : throwables_.front()))) {}

std::optional<std::string> CompositeException::messageFor(const std::vector<std::exception_ptr>& errors) {
  return std::to_string(errors.size()) + " _throwables occurred. ";
}

std::string CompositeException::traceBlock() const {
  std::string out = toString() + "\n";
  for (const auto& frame : stackTrace()) out += "\tat " + frame.toString() + "\n";
  for (size_t i = 0; i < throwables_.size(); ++i) {
    out += "  ComposedException " + std::to_string(i) + " :\n";
    // Starts empty for each entry, so a cause shared by two entries is printed under both.
    std::vector<std::exception_ptr> visited;
    appendSection(out, throwables_[i], "\t", visited);
  }
  return out;
}

void CompositeException::printStackTrace() const { printStackTrace(std::cerr); }

void CompositeException::printStackTrace(std::ostream& out) const {
  WrappedPrintStream target(out);
  printStackTrace(target);
}

void CompositeException::printStackTrace(PrintStreamOrWriter& target) const {
  // Built before the lock is taken, so other writers wait only for the output itself.
  std::string block = traceBlock();
  std::lock_guard<std::mutex> hold(target.lock());
  target.println(block);
}

}  // namespace tellovant::sdk::internal::functional::reactive
