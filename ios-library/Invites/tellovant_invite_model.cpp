/*
 * Implements the public invite classes as thin wrappers: channels, properties, contents and
 * referred users ask a shared core object on each getter call. Referral data is the exception,
 * being copied out field by field. A content may also exist without a core object, as the mutable
 * kind does, so the content getters allow for null. The last function goes the other way and
 * builds a core content from a public one.
 */
#include <tellovant/invite_channel.h>
#include <tellovant/invite_content.h>
#include <tellovant/referral_data.h>
#include <tellovant/referred_user.h>

#include <functional>
#include <typeinfo>
#include <utility>

#include "ios-library/Internal/Extensions/tellovant_conversions.h"
#include "ios-library/Invites/tellovant_invite_shared.h"
#include "sdk/invites/invite_channel_access_helper.h"

namespace tellovant {

using ios::asNSArray;
using ios::sharedUser;
using sdk::invites::InviteChannelAccessHelper;
using sdk::invites::InviteContentInternal;

namespace {

// A missing text and a text without a localised string both come out as none.
std::optional<std::string> localised(const std::shared_ptr<const sdk::invites::LocalizableText>& text) {
  return text ? text->getLocalisedString() : std::nullopt;
}

uint64_t hashOf(const std::optional<std::string>& text) { return text ? std::hash<std::string>()(*text) : 0; }

}  // namespace

// `shared` and the properties in it must not be null: the getters below read through both without
// a test.
TellovantInviteProperties::TellovantInviteProperties(std::shared_ptr<const Shared> shared)
    : shared_(std::move(shared)) {}
TellovantInviteProperties::~TellovantInviteProperties() = default;
std::optional<std::string> TellovantInviteProperties::action() const { return shared_->properties->getAction(); }
std::optional<std::string> TellovantInviteProperties::contentType() const {
  return shared_->properties->getContentType();
}
std::optional<std::string> TellovantInviteProperties::packageName() const {
  return shared_->properties->getPackageName();
}
std::optional<std::string> TellovantInviteProperties::urlScheme() const { return shared_->properties->getUrlScheme(); }

std::optional<std::vector<std::string>> TellovantInviteProperties::availableFields() const {
  std::vector<std::string> names;
  for (const auto& field : shared_->properties->getAvailableFields()) names.emplace_back(field.name());
  return asNSArray(names);
}

// Needs a non-null `shared` with a channel in it, as the getters test neither.
TellovantInviteChannel::TellovantInviteChannel(std::shared_ptr<const Shared> shared) : shared_(std::move(shared)) {}
TellovantInviteChannel::~TellovantInviteChannel() = default;
std::optional<std::string> TellovantInviteChannel::channelId() const { return shared_->channel->getChannelId(); }
std::optional<std::string> TellovantInviteChannel::name() const { return shared_->channel->getChannelName(); }
std::optional<std::string> TellovantInviteChannel::iconUrl() const { return shared_->channel->getIconImageUrl(); }
bool TellovantInviteChannel::enabled() const { return shared_->channel->isEnabled(); }
int32_t TellovantInviteChannel::displayOrder() const { return shared_->channel->getDisplayOrder(); }

std::shared_ptr<TellovantInviteProperties> TellovantInviteChannel::properties() const {
  return ios::wrapShared<TellovantInviteProperties>(InviteChannelAccessHelper::getInviteProperties(shared_->channel));
}

std::shared_ptr<TellovantInviteContent> TellovantInviteChannel::inviteContent() const {
  return ios::wrapShared<TellovantInviteContent>(InviteChannelAccessHelper::getInviteContent(shared_->channel));
}

// A null `shared` is allowed and means no core content; the getters then answer none. A `shared`
// that is given must hold a content, which is not tested.
TellovantInviteContent::TellovantInviteContent(std::shared_ptr<const Shared> shared) : shared_(std::move(shared)) {}
TellovantInviteContent::~TellovantInviteContent() = default;

std::optional<std::string> TellovantInviteContent::imageUrl() const {
  return shared_ ? shared_->content->getImageUrl() : std::nullopt;
}
// Builds an image from the core's bytes on each call and keeps none, so a caller that needs it
// twice should hold on to the result.
std::shared_ptr<const Image> TellovantInviteContent::image() const {
  if (!shared_) return nullptr;
  auto bytes = shared_->content->getImage();
  return bytes ? Image::imageWithData(*bytes) : nullptr;
}
std::optional<std::string> TellovantInviteContent::subject() const {
  return shared_ ? localised(shared_->content->getSubject()) : std::nullopt;
}
std::optional<std::string> TellovantInviteContent::text() const {
  return shared_ ? localised(shared_->content->getText()) : std::nullopt;
}
std::optional<std::string> TellovantInviteContent::videoUrl() const {
  return shared_ ? shared_->content->getVideoUrl() : std::nullopt;
}
std::optional<std::string> TellovantInviteContent::gifUrl() const {
  return shared_ ? shared_->content->getGifUrl() : std::nullopt;
}
bool TellovantInviteContent::shouldOmitImage() const { return shared_ && shared_->content->shouldOmitImage(); }

bool TellovantInviteContent::isEqual(const TellovantInviteContent& other) const {
  if (this == &other) return true;
  // The exact type counts: a mutable content and a plain one are unequal here even with the same
  // values, although isEqualToContent does not look at the type.
  if (typeid(*this) != typeid(other)) return false;
  return isEqualToContent(other);
}

bool TellovantInviteContent::isEqualToContent(const TellovantInviteContent& other) const {
  const auto image = this->image();
  const auto otherImage = other.image();
  if (imageUrl() != other.imageUrl()) return false;
  if ((image || otherImage) && !ios::isEqualToImage(image, otherImage)) return false;
  if (subject() != other.subject() || text() != other.text()) return false;
  if (videoUrl() != other.videoUrl() || gifUrl() != other.gifUrl()) return false;
  const auto* mine = shared_ ? shared_->content.get() : nullptr;
  const auto* theirs = other.shared_ ? other.shared_->content.get() : nullptr;
  // Two contents without a core object are equal once the fields above match; when just one has a
  // core object they are unequal. With two, the core's own equals decides.
  if (mine == nullptr || theirs == nullptr) return mine == theirs;
  return mine->equals(*theirs);
}

// Mixes the parts that isEqualToContent compares; a part hashed here but not compared there would
// let equal contents differ in hash.
uint64_t TellovantInviteContent::hash() const {
  uint64_t hash = hashOf(imageUrl());
  for (uint64_t part : {ios::hashOfImage(image()), hashOf(subject()), hashOf(text()), hashOf(videoUrl()),
                        hashOf(gifUrl()), shared_ ? static_cast<uint64_t>(shared_->content->hashCode()) : 0}) {
    // Multiplying before adding makes the order count: 2 then 3 gives 2 * 31 + 3 = 65, while 3
    // then 2 gives 95. Overflow of the unsigned value simply wraps.
    hash = hash * 31 + part;
  }
  return hash;
}

TellovantMutableInviteContent::TellovantMutableInviteContent() : TellovantInviteContent(nullptr) {}

// Image and image URL exclude each other, and the later call wins: setImage and then setImageUrl
// leaves just the URL. Passing null or none still clears the other one.
void TellovantMutableInviteContent::setImage(std::shared_ptr<const Image> image) {
  image_ = std::move(image);
  imageUrl_.reset();
}

void TellovantMutableInviteContent::setImageUrl(std::optional<std::string> imageUrl) {
  imageUrl_ = std::move(imageUrl);
  image_.reset();
}

int64_t TellovantReferredUser::installationDate() const { return sharedUser(*this)->getInstallationDate(); }
std::optional<std::string> TellovantReferredUser::installationChannel() const {
  return sharedUser(*this)->getInstallationChannel();
}
std::optional<std::string> TellovantReferredUser::installationPlatform() const {
  return sharedUser(*this)->getInstallPlatform();
}
bool TellovantReferredUser::isReinstall() const { return sharedUser(*this)->isReinstall(); }
bool TellovantReferredUser::isInstallSuspicious() const { return sharedUser(*this)->isInstallSuspicious(); }

bool TellovantReferredUser::isEqual(const TellovantPublicUser& other) const {
  if (this == &other) return true;
  // Another kind of public user gives a null cast and is unequal; a subclass of
  // TellovantReferredUser passes, unlike in the content's exact type test.
  const auto* referred = dynamic_cast<const TellovantReferredUser*>(&other);
  return referred != nullptr && isEqualToUser(*referred);
}

bool TellovantReferredUser::isEqualToUser(const TellovantReferredUser& other) const {
  const auto mine = sharedUser(*this);
  const auto theirs = sharedUser(other);
  // Two wrappers around one core user are equal by pointer, which spares the full comparison.
  return mine == theirs || mine->equals(*theirs);
}

// Comes from the same core user that isEqualToUser compares, so the two agree as long as the
// core's hashCode and equals do.
uint32_t TellovantReferredUser::hash() const { return sharedUser(*this)->hashCode(); }

}  // namespace tellovant

namespace tellovant::ios {

std::shared_ptr<TellovantReferralData> makeReferralData(const std::shared_ptr<sdk::invites::ReferralData>& data) {
  if (!data) return nullptr;
  // The fields are copied one by one, so a new one in the core's data reaches the host only when
  // it is also added here.
  TellovantReferralData::Fields fields;
  fields.token = data->getToken();
  fields.referrerUserId = data->getReferrerUserId();
  fields.referrerChannelId = data->getReferrerChannelId();
  fields.isFirstMatch = data->isFirstMatch();
  fields.isGuaranteedMatch = data->isGuaranteedMatch();
  fields.isReinstall = data->isReinstall();
  fields.isFirstMatchLink = data->isFirstMatchLink();
  fields.linkParams = dictionaryWithCoreMap(data->getReferralLinkParams());
  fields.originalLinkParams = dictionaryWithCoreMap(data->getOriginalReferralLinkParams());
  return std::make_shared<TellovantReferralData>(std::move(fields));
}

std::shared_ptr<InviteContentInternal> sharedInviteContentWithUIImage(const TellovantInviteContent& content,
                                                                      const std::shared_ptr<const Image>& image) {
  InviteContentInternal::Builder builder;
  // The image bytes come from the `image` argument and not from content.image(), so the caller
  // decides which image the core gets.
  builder.withText(content.text())
      .withImage(toCoreByteArray(image))
      .withImageUrl(content.imageUrl())
      .withSubject(content.subject())
      .withGifUrl(content.gifUrl())
      .withVideoUrl(content.videoUrl());
  // Video bytes are read from the mutable type alone, hence the cast; another content passes on
  // just its video URL.
  if (const auto* mutableContent = dynamic_cast<const TellovantMutableInviteContent*>(&content)) {
    if (mutableContent->video()) builder.withVideo(*mutableContent->video());
  }
  return builder.build();
}

}  // namespace tellovant::ios
