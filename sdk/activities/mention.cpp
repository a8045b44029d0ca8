/*
 * Fills a mention through a builder whose setters write straight into the object that build
 * returns, so a setter called after build changes the mention already handed out. Indexes are
 * stored unchecked and stay 0 if unset.
 */
#include "sdk/activities/mention.h"

#include <utility>

namespace tellovant::sdk::activities {

Mention::Builder Mention::builder() { return Builder(); }

Mention::Builder& Mention::Builder::withUserId(std::optional<std::string> userId) {
  mention_->userId_ = std::move(userId);
  return *this;
}

Mention::Builder& Mention::Builder::withStartIndex(int32_t startIndex) {
  mention_->startIndex_ = startIndex;
  return *this;
}

Mention::Builder& Mention::Builder::withEndIndex(int32_t endIndex) {
  mention_->endIndex_ = endIndex;
  return *this;
}

Mention::Builder& Mention::Builder::withType(std::optional<std::string> type) {
  mention_->type_ = std::move(type);
  return *this;
}

}  // namespace tellovant::sdk::activities
