// The mark every use case carries: one short-lived object per operation a feature offers, created per
// call, that builds the operation's stream and runs it. It has no operations of its own; AsyncUseCase
// is the base of those that run in the background.
#pragma once

namespace tellovant::sdk::internal::core::usecase {

class UseCase {
 public:
  virtual ~UseCase() = default;

 protected:
  UseCase() = default;
};

}  // namespace tellovant::sdk::internal::core::usecase
