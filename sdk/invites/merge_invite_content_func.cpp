/*
 * Builds one invite content out of up to three layers, lowest first. The three-layer merge runs
 * the two-layer one twice and uses the first result as the base of the second, so media kept by
 * the base in the first step is still the base's in the second. Each two-layer step copies the
 * base into a new builder, then mergeMedia and mergeWithDefault put the override's media and texts
 * over it. The input contents are only read.
 */
#include "sdk/invites/merge_invite_content_func.h"

#include <utility>

#include "sdk/internal/core/util/text_utils.h"

namespace tellovant::sdk::invites {

namespace {

using internal::core::util::TextUtils;
using LanguageMap = LocalizableText::LanguageMap;

// Absent URLs are passed on as well, so a copy over earlier values replaces all three and leaves
// none of the old ones behind.
void copyUrls(InviteContentInternal::Builder& builder, const InviteContentInternal& from) {
  builder.withImageUrl(from.getImageUrl()).withGifUrl(from.getGifUrl()).withVideoUrl(from.getVideoUrl());
}

// The builder must already hold the base's URLs, because returning without a change is how the
// base's media is kept. With image A and video B in the base and only GIF C in the override,
// OVERWRITE leaves C alone, while MERGE leaves A, B and C.
void mergeMedia(InviteContentInternal::Builder& builder, const InviteContentInternal& base,
                const InviteContentInternal& override, MergeInviteContentFunc::Mode mode) {
  if (base.shouldOmitImage()) return;
  if (mode == MergeInviteContentFunc::Mode::OVERWRITE) {
    if (override.getImageUrl() || override.getGifUrl() || override.getVideoUrl()) copyUrls(builder, override);
    return;
  }
  if (override.getImageUrl()) {
    copyUrls(builder, override);
    return;
  }
  if (override.getGifUrl()) builder.withGifUrl(override.getGifUrl());
  if (override.getVideoUrl()) builder.withVideoUrl(override.getVideoUrl());
}

}  // namespace

MergeInviteContentFunc::MergeInviteContentFunc(std::shared_ptr<const InviteContentInternal> baseInviteContent,
                                               std::shared_ptr<const InviteContentInternal> inviteChannelInviteContent)
    : baseInviteContent_(std::move(baseInviteContent)),
      inviteChannelInviteContent_(std::move(inviteChannelInviteContent)) {}

std::shared_ptr<const InviteContentInternal> MergeInviteContentFunc::call(
    std::shared_ptr<const InviteContentInternal> customContent) {
  return mergeInviteContent(baseInviteContent_, inviteChannelInviteContent_, customContent);
}

std::shared_ptr<const InviteContentInternal> MergeInviteContentFunc::mergeInviteContent(
    const std::shared_ptr<const InviteContentInternal>& defaultContent,
    const std::shared_ptr<const InviteContentInternal>& channelContent,
    const std::shared_ptr<const InviteContentInternal>& customContent) {
  return mergeInviteContent(mergeInviteContent(defaultContent, channelContent, Mode::MERGE), customContent,
                            Mode::OVERWRITE);
}

std::shared_ptr<const InviteContentInternal> MergeInviteContentFunc::mergeInviteContent(
    const std::shared_ptr<const InviteContentInternal>& base, const std::shared_ptr<const InviteContentInternal>& override,
    Mode mode) {
  // Kept in a local until the end, because `from` refers to it when there is no base.
  const auto empty = InviteContentInternal::createBuilder().build();
  const InviteContentInternal& from = base ? *base : *empty;
  auto builder = InviteContentInternal::createBuilder();
  builder.withSubject(from.getSubject()).withText(from.getText());
  copyUrls(builder, from);
  if (!override) return builder.build();

  mergeMedia(builder, from, *override, mode);
  // mergeWithDefault dereferences its override, so the check has to come first. When the override
  // has no subject, the base's, set above, stays.
  if (override->getSubject()) builder.withSubject(mergeWithDefault(override->getSubject(), from.getSubject()));
  if (override->getText()) builder.withText(mergeWithDefault(override->getText(), from.getText()));
  return builder.build();
}

// Example: an override of en "Hi", de " " over a base of en "Hello", de "Hallo", fr "" gives en
// "Hi", de "Hallo" and no fr entry.
std::shared_ptr<const LocalizableText> MergeInviteContentFunc::mergeWithDefault(
    const std::shared_ptr<const LocalizableText>& override, const std::shared_ptr<const LocalizableText>& base) {
  if (!base) return override;
  auto merged = std::make_shared<LanguageMap>();
  // The entries are copied, so filling the gaps below leaves the override's own map as it was.
  if (const auto& entries = override->getRawLocalizedValues()) *merged = *entries;
  if (const auto& defaults = base->getRawLocalizedValues()) {
    for (const auto& [language, text] : *defaults) {
      // A blank default can fill no gap; skipping it also avoids adding a language that has no
      // usable text.
      if (TextUtils::isEmptyTrimmed(text)) continue;
      const auto current = merged->find(language);
      if (current == merged->end()) {
        merged->emplace(language, text);
      } else if (TextUtils::isEmptyTrimmed(current->second)) {
        current->second = text;
      }
    }
  }
  return std::make_shared<const LocalizableText>(std::move(merged));
}

}  // namespace tellovant::sdk::invites
