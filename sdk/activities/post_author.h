// The author of a post or comment, and each user who likes one: a PublicUser with a verified flag (false
// unless set). Equality adds the flag to PublicUser's and requires exactly this class. Not synchronised:
// build on one thread, then share read-only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "sdk/usermanagement/public_user.h"

namespace tellovant::sdk::activities {

class PostAuthor : public usermanagement::PublicUser {
 public:
  class Builder;

  bool isVerified() const { return verified_; }

  bool equals(const PublicUser& other) const override;
  // PublicUser's hash, plus 1 when verified.
  uint32_t hashCode() const override;

 protected:
  PostAuthor() = default;
  PostAuthor(const PostAuthor&) = default;
  PostAuthor& operator=(const PostAuthor&) = default;

  // Copies every field of this author into `target`; the maps are copied.
  void copyToPostAuthor(PostAuthor& target) const;

 private:
  friend class PublicUser::BuilderBase<Builder, PostAuthor>;

  bool verified_ = false;
};

// Builds authors from a user id; the same contract as PublicUser::Builder: each `build` gives a new
// author with its own maps.
class PostAuthor::Builder : public PublicUser::BuilderBase<Builder, PostAuthor> {
 public:
  explicit Builder(std::optional<std::string> userId) : BuilderBase(std::move(userId)) {}

  Builder& setVerified(bool verified);
  std::shared_ptr<PostAuthor> build() const;
};

}  // namespace tellovant::sdk::activities
