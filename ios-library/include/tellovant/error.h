// What the library hands the host when an operation fails: a value with a domain ("Tellovant" for the
// library's own errors), an integer code (the Tellovant_ErrorCode_... constants and the other codes of
// the library) and user info. The user info holds the readable description under
// Error::kLocalizedDescriptionKey, and, for errors the server reported, the list of the server's errors
// under Tellovant_ErrorKey_ErrorsList, each of which holds its context under Tellovant_ErrorKey_Context.
// A plain value; copy it freely between threads.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tellovant {

class Error {
 public:
  // The values the server attached to one of its errors.
  using Context = std::map<std::string, std::string>;
  // A value of the user info: a text, a list of errors or a context.
  using Value = std::variant<std::string, std::vector<Error>, Context>;
  using UserInfo = std::map<std::string, Value>;

  // The user-info key of the readable description.
  static constexpr std::string_view kLocalizedDescriptionKey = "NSLocalizedDescription";
  // The domain of the library's own errors.
  static constexpr std::string_view kTellovantDomain = "Tellovant";

  Error(std::string domain, int64_t code, UserInfo userInfo = {}, std::optional<std::string> stacktrace = {});

  const std::string& domain() const { return domain_; }
  int64_t code() const { return code_; }
  const UserInfo& userInfo() const { return userInfo_; }

  // The text under kLocalizedDescriptionKey, absent when there is none.
  std::optional<std::string> description() const;
  // The description, or "The operation couldn’t be completed. (<domain> error <code>.)" without one.
  std::string localizedDescription() const;
  // The server's errors under Tellovant_ErrorKey_ErrorsList; empty when there are none.
  std::vector<Error> errorsList() const;
  // The context under Tellovant_ErrorKey_Context, absent when there is none.
  std::optional<Context> context() const;
  // Where a server error was raised inside the library, as text; absent for other errors.
  const std::optional<std::string>& stacktrace() const { return stacktrace_; }

  friend bool operator==(const Error&, const Error&) = default;

 private:
  std::string domain_;
  int64_t code_;
  UserInfo userInfo_;
  std::optional<std::string> stacktrace_;
};

}  // namespace tellovant
