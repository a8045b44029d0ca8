// The send's content merge: the app's default content, then the channel's own content over it (merge
// mode), then the host's custom content over that (overwrite mode). An image URL "-" in the base keeps
// the base's media whatever comes over it, so a "-" of the default or the channel survives both
// merges. Texts are merged per language: the override's text wins unless it is blank there. Immutable;
// thread-safe.
#pragma once

#include <memory>

#include "sdk/internal/functional/func1.h"
#include "sdk/invites/invite_content_internal.h"
#include "sdk/invites/localizable_text.h"

namespace tellovant::sdk::invites {

class MergeInviteContentFunc
    : public internal::functional::Func1<std::shared_ptr<const InviteContentInternal>,
                                         std::shared_ptr<const InviteContentInternal>> {
 public:
  enum class Mode {
    // Media from the override only as a whole: any of its URLs replaces all three.
    OVERWRITE,
    // An override image URL brings all three URLs; otherwise its GIF and video URLs each replace the
    // base's when present.
    MERGE,
  };

  // Either content may be null (an absent one counts as empty).
  MergeInviteContentFunc(std::shared_ptr<const InviteContentInternal> baseInviteContent,
                         std::shared_ptr<const InviteContentInternal> inviteChannelInviteContent);

  // The three layers merged, the custom content (may be null) on top.
  std::shared_ptr<const InviteContentInternal> call(std::shared_ptr<const InviteContentInternal> customContent) override;

  static std::shared_ptr<const InviteContentInternal> mergeInviteContent(
      const std::shared_ptr<const InviteContentInternal>& defaultContent,
      const std::shared_ptr<const InviteContentInternal>& channelContent,
      const std::shared_ptr<const InviteContentInternal>& customContent);
  // The override over the base: URLs and texts, never bytes. Without an override, the base's URLs and
  // texts.
  static std::shared_ptr<const InviteContentInternal> mergeInviteContent(
      const std::shared_ptr<const InviteContentInternal>& base,
      const std::shared_ptr<const InviteContentInternal>& override, Mode mode);
  // A new text of the override's entries, where each language of the base whose override text is
  // absent or blank takes the base's text if that is not blank. Without a base, the override itself.
  static std::shared_ptr<const LocalizableText> mergeWithDefault(const std::shared_ptr<const LocalizableText>& override,
                                                                 const std::shared_ptr<const LocalizableText>& base);

 private:
  const std::shared_ptr<const InviteContentInternal> baseInviteContent_;
  const std::shared_ptr<const InviteContentInternal> inviteChannelInviteContent_;
};

}  // namespace tellovant::sdk::invites
