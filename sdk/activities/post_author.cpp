/*
 * Extends PublicUser's comparison, hash and copying with the verified flag, calling the base
 * version first each time.
 */
#include "sdk/activities/post_author.h"

namespace tellovant::sdk::activities {

bool PostAuthor::equals(const PublicUser& other) const {
  if (!PublicUser::equals(other)) return false;  // exact class checked there
  // The cast depends on the check above having run, so keep this order.
  return verified_ == static_cast<const PostAuthor&>(other).verified_;
}

uint32_t PostAuthor::hashCode() const { return PublicUser::hashCode() + (verified_ ? 1u : 0u); }

void PostAuthor::copyToPostAuthor(PostAuthor& target) const {
  copyToPublicUser(target);
  target.verified_ = verified_;
}

PostAuthor::Builder& PostAuthor::Builder::setVerified(bool verified) {
  user_.verified_ = verified;
  return *this;
}

std::shared_ptr<PostAuthor> PostAuthor::Builder::build() const {
  // Copying out of the builder's user_ means later setter calls leave authors already built
  // unchanged.
  std::shared_ptr<PostAuthor> built(new PostAuthor());
  user_.copyToPostAuthor(*built);
  return built;
}

}  // namespace tellovant::sdk::activities
