#include "sdk/internal/core/exception/throwable.h"

#include <cxxabi.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <typeinfo>

#include "sdk/internal/core/exception/exception_cast.h"
#include "sdk/internal/core/util/type_names.h"

namespace tellovant::sdk::internal::core::exception {

namespace {

// Finds the function's qualified name in a compiler function signature such as
// "void a::B<int>::run(int) const [with T = x]": the name before the parameter list.
std::string_view functionNameOf(std::string_view signature) {
  if (auto with = signature.find(" [with "); with != std::string_view::npos) {
    signature = signature.substr(0, with);
  }
  // The parameter list is the last top-level "(...)".
  auto close = signature.rfind(')');
  if (close == std::string_view::npos) return signature;
  int depth = 0;
  size_t open = std::string_view::npos;
  for (size_t i = close + 1; i-- > 0;) {
    if (signature[i] == ')') ++depth;
    if (signature[i] == '(' && --depth == 0) {
      open = i;
      break;
    }
  }
  if (open == std::string_view::npos) return signature;
  std::string_view head = signature.substr(0, open);
  // The name starts after the last blank outside template brackets and parentheses.
  int nesting = 0;
  size_t start = 0;
  for (size_t i = 0; i < head.size(); ++i) {
    char c = head[i];
    if (c == '<' || c == '(') ++nesting;
    if (c == '>' || c == ')') --nesting;
    if (c == ' ' && nesting == 0) start = i + 1;
  }
  return head.substr(start);
}

// Splits "a::B::run" at its last top-level "::".
std::pair<std::string_view, std::string_view> splitQualified(std::string_view name) {
  int nesting = 0;
  size_t split = std::string_view::npos;
  for (size_t i = 0; i + 1 < name.size(); ++i) {
    char c = name[i];
    if (c == '<' || c == '(') ++nesting;
    if (c == '>' || c == ')') --nesting;
    if (c == ':' && name[i + 1] == ':' && nesting == 0) split = i;
  }
  if (split == std::string_view::npos) return {std::string_view{}, name};
  return {name.substr(0, split), name.substr(split + 2)};
}

std::string nameOfCurrentException() {
  const std::type_info* type = abi::__cxa_current_exception_type();
  return type ? util::qualifiedName(*type) : "unknown";
}

// The frame of a source location, parsed from the compiler's strings.
StackFrame parseFrame(const std::source_location& location) {
  auto [cls, method] = splitQualified(functionNameOf(location.function_name()));
  std::string file = location.file_name();
  if (auto slash = file.rfind('/'); slash != std::string::npos) file = file.substr(slash + 1);
  return StackFrame{util::dottedName(cls), std::string(method), file, location.line()};
}

}  // namespace

StackFrame StackFrame::from(const std::source_location& location) {
  // A location's strings are the program's own constants, so a frame parsed once is found again by
  // their addresses and line; the places that make errors are few, and each is parsed once.
  using Key = std::tuple<const char*, const char*, unsigned>;
  // Never destroyed: errors may still be made while the program's statics are torn down.
  static auto& lock = *new std::mutex;
  static auto& parsed = *new std::map<Key, StackFrame>;
  const Key key{location.function_name(), location.file_name(), location.line()};
  std::lock_guard guard(lock);
  auto found = parsed.find(key);
  if (found == parsed.end()) found = parsed.emplace(key, parseFrame(location)).first;
  return found->second;
}

std::string StackFrame::toString() const {
  std::string out = className.empty() ? methodName : className + "." + methodName;
  out += "(" + fileName + ":" + std::to_string(line) + ")";
  return out;
}

Throwable::Throwable(std::optional<std::string> message, std::source_location where)
    : std::runtime_error(message.value_or("")),
      message_(std::move(message)),
      causeSet_(false),
      frames_{StackFrame::from(where)} {}

Throwable::Throwable(std::optional<std::string> message, std::exception_ptr cause,
                     std::source_location where)
    : std::runtime_error(message.value_or("")),
      message_(std::move(message)),
      cause_(std::move(cause)),
      causeSet_(true),
      frames_{StackFrame::from(where)} {}

Throwable::~Throwable() = default;

bool Throwable::initCause(std::exception_ptr cause) {
  if (causeSet_) return false;
  cause_ = std::move(cause);
  causeSet_ = true;
  return true;
}

std::string Throwable::className() const { return util::qualifiedName(typeid(*this)); }

std::string Throwable::toString() const {
  return message_ ? className() + ": " + *message_ : className();
}

void Throwable::printStackTrace(std::ostream& out) const {
  out << toString() << "\n";
  for (const auto& frame : frames_) out << "\tat " << frame.toString() << "\n";
  // causeChainOf stops at a cause met before, so a cycle through this error ends too.
  for (const auto& cause : causeChainOf(cause_)) {
    out << "Caused by: " << toStringOf(cause) << "\n";
    for (const auto& frame : stackTraceOf(cause)) out << "\tat " << frame.toString() << "\n";
  }
}

Throwable* asThrowable(const std::exception_ptr& error) { return exceptionCast<Throwable>(error); }

std::optional<std::string> messageOf(const std::exception_ptr& error) {
  if (const auto* t = exceptionCast<Throwable>(error)) return t->message();
  if (const auto* e = exceptionCast<std::exception>(error)) return std::string(e->what());
  return std::nullopt;
}

std::exception_ptr causeOf(const std::exception_ptr& error) {
  const Throwable* t = asThrowable(error);
  return t ? t->cause() : nullptr;
}

std::string classNameOf(const std::exception_ptr& error) {
  if (!error) return "null";
  if (const auto* t = exceptionCast<Throwable>(error)) return t->className();
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return util::qualifiedName(typeid(e));
  } catch (...) {
    return nameOfCurrentException();
  }
}

std::string toStringOf(const std::exception_ptr& error) {
  auto message = messageOf(error);
  return message ? classNameOf(error) + ": " + *message : classNameOf(error);
}

std::vector<StackFrame> stackTraceOf(const std::exception_ptr& error) {
  const Throwable* t = asThrowable(error);
  return t ? t->stackTrace() : std::vector<StackFrame>{};
}

std::vector<std::exception_ptr> causeChainOf(const std::exception_ptr& error) {
  std::vector<std::exception_ptr> chain;
  std::exception_ptr next = error;
  while (next) {
    if (std::find(chain.begin(), chain.end(), next) != chain.end()) break;
    chain.push_back(next);
    next = causeOf(next);
  }
  return chain;
}

void printStackTraceOf(const std::exception_ptr& error, std::ostream& out) {
  if (const Throwable* t = asThrowable(error)) {
    t->printStackTrace(out);
  } else {
    out << toStringOf(error) << "\n";
  }
}

}  // namespace tellovant::sdk::internal::core::exception
