// A mention of a user or of the app inside a post's text: the mentioned id, where the mention starts and
// ends in the text, and its type as the server names it (one of MentionTypes). Mentions only come with
// posts the server returns. A mention equals only itself. Not synchronised: fill it on one thread, then
// share it read-only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tellovant::sdk::activities {

// The types of a mention.
struct MentionTypes {
  MentionTypes() = delete;
  static constexpr std::string_view APP = "app";
  static constexpr std::string_view USER = "user";
};

class Mention {
 public:
  class Builder;

  Mention(const Mention&) = delete;
  Mention& operator=(const Mention&) = delete;

  // A builder filling a new mention.
  static Builder builder();

  const std::optional<std::string>& getUserId() const { return userId_; }
  int32_t getStartIndex() const { return startIndex_; }
  int32_t getEndIndex() const { return endIndex_; }
  const std::optional<std::string>& getType() const { return type_; }

  // Identity: true only for this same mention.
  bool equals(const Mention& other) const { return this == &other; }

 private:
  Mention() = default;

  std::optional<std::string> userId_;
  int32_t startIndex_ = 0;
  int32_t endIndex_ = 0;
  std::optional<std::string> type_;
};

// Fills one mention; `build` returns that mention itself, so a builder serves one mention.
class Mention::Builder {
 public:
  Builder& withUserId(std::optional<std::string> userId);
  Builder& withStartIndex(int32_t startIndex);
  Builder& withEndIndex(int32_t endIndex);
  Builder& withType(std::optional<std::string> type);
  std::shared_ptr<Mention> build() const { return mention_; }

 private:
  friend class Mention;
  Builder() : mention_(new Mention()) {}

  const std::shared_ptr<Mention> mention_;
};

}  // namespace tellovant::sdk::activities
