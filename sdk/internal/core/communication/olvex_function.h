// The body of one server call: performs the service call on a client and returns its reply. Subclasses
// (one per operation) implement callUnsafe, which may fail in any way, and may implement answerUnsafe
// to give the server's error record back as a value; call translates the failures so that the pipeline
// can tell them apart. Whether a body may run on several threads at once is up to
// the subclass; the pipeline runs each on the thread that subscribes its call.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include <thrift/TApplicationException.h>
#include <thrift/Thrift.h>

#include "sdk/internal/core/communication/tellovant_thrifty_exception_adapter.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/internal/generated/thrifty/olvex_sync.h"

namespace tellovant::sdk::internal::core::communication {

template <class T>
class OlvexFunction : public functional::Func1<std::shared_ptr<generated::thrifty::OlvexSync>, T> {
 public:
  using Client = std::shared_ptr<generated::thrifty::OlvexSync>;
  // A reply, or the error that stands for it.
  using Outcome = std::variant<T, std::exception_ptr>;

  // callUnsafe with its failures translated: the server's error record becomes the
  // TellovantApiException of TellovantThriftyExceptionAdapter; runtime errors (ours, the Thrift
  // runtime's, TellovantExceptions) and socket time-outs pass unchanged; anything else (the
  // transport's I/O errors) is wrapped in a RuntimeException with its description as message and
  // itself as cause. A null client raises NullPointerException.
  T call(Client client) final {
    auto outcome = attempt(std::move(client));
    if (auto* error = std::get_if<std::exception_ptr>(&outcome)) std::rethrow_exception(*error);
    return std::move(std::get<T>(outcome));
  }

  // What call gives, except that the TellovantApiException of a server's error record comes back as
  // the error instead of being raised: a caller that passes errors on as values saves the unwind of
  // the answer some calls get at every run (app-open without a referral). Every other failure is
  // raised as call raises it.
  Outcome attempt(Client client) {
    if (!client) throw exception::NullPointerException(std::string("client can not be null"));
    auto answer = translatedAnswer(*client);
    if (auto* errors = std::get_if<generated::thrifty::THErrors>(&answer)) {
      return Outcome(std::in_place_index<1>, TellovantThriftyExceptionAdapter::adapt(*errors).exceptionPtr());
    }
    return Outcome(std::in_place_index<0>, std::move(std::get<T>(answer)));
  }

 protected:
  // The service call itself.
  virtual T callUnsafe(generated::thrifty::OlvexSync& client) = 0;
  // The same call giving a reported error record back instead of raising it; callUnsafe's answer unless
  // overridden.
  virtual generated::thrifty::Answer<T> answerUnsafe(generated::thrifty::OlvexSync& client) {
    return generated::thrifty::Answer<T>(std::in_place_index<0>, callUnsafe(client));
  }

 private:
  // answerUnsafe with its failures sorted: a raised error record comes back as the answer, the errors
  // that call passes unchanged are raised again, anything else is raised wrapped in a RuntimeException.
  generated::thrifty::Answer<T> translatedAnswer(generated::thrifty::OlvexSync& client) {
    try {
      return answerUnsafe(client);
    } catch (generated::thrifty::THErrors& errors) {
      return generated::thrifty::Answer<T>(std::in_place_index<1>, std::move(errors));
    } catch (const exception::SocketTimeoutException&) {
      throw;
    } catch (const exception::RuntimeException&) {
      throw;
    } catch (const TellovantException&) {
      throw;
    } catch (const apache::thrift::TException&) {
      throw;
    } catch (...) {
      const auto error = std::current_exception();
      throw exception::RuntimeException(exception::messageOf(error), error);
    }
  }
};

}  // namespace tellovant::sdk::internal::core::communication
