// Reads the install referrer of a platform that has an install-referrer service. This platform has
// none and registers no reader; its one consumer injects it as optional and skips the step without one.
// An implementation calls the handler exactly once, with none when it finds nothing, on any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace tellovant::sdk::internal::core {

class ReferrerReader {
 public:
  using Referrer = std::unordered_map<std::string, std::string>;

  // Receives the outcome of one fetchReferrer.
  class CompletionHandler {
   public:
    virtual ~CompletionHandler() = default;
    // The referrer's parameters, or none when there is no referrer.
    virtual void onReferrerReceived(std::optional<Referrer> referrer) = 0;
  };

  virtual ~ReferrerReader() = default;

  virtual void fetchReferrer(std::shared_ptr<CompletionHandler> handler) = 0;
};

}  // namespace tellovant::sdk::internal::core
