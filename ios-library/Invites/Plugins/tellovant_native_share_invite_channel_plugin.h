// The "nativeshare" channel: the invite's text (which carries the invite link) and subject in the
// system share sheet, always available. The sheet leaves out the activities that have channels of
// their own (message, mail) and those that make no sense for an invite. Its outcome carries the
// activity the user picked as the "sub_provider" analytics property: completed is a success, an error
// a failure, anything else a cancel. It presents only in the internal form, which reports those
// properties. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <tellovant/invite_channel_plugin.h>

#include "hostkit/activity_view_controller.h"
#include "ios-library/Invites/Plugins/tellovant_internal_invite_presentation.h"

namespace tellovant::ios {

// The item the share sheet shares: the text for every activity (as placeholder too) and the subject as
// the subject of every activity.
class TellovantSharedItem final : public hostkit::ActivityItemSource {
 public:
  TellovantSharedItem(std::optional<std::string> subject, std::optional<std::string> text)
      : subject_(std::move(subject)), text_(std::move(text)) {}

  std::string placeholderItem() override { return text_.value_or(""); }
  std::optional<std::string> itemForActivityType(std::string_view) override { return text_; }
  std::optional<std::string> subjectForActivityType(std::string_view) override { return subject_; }

 private:
  const std::optional<std::string> subject_;
  const std::optional<std::string> text_;
};

class TellovantNativeShareInviteChannelPlugin : public TellovantInviteChannelPlugin,
                                                public TellovantInternalInvitePresentation {
 public:
  bool isAvailableForDevice(const TellovantInviteChannel& channel) override;
  // Never called: this plugin presents in the internal form.
  void presentPluginWithInviteChannel(const std::shared_ptr<TellovantInviteChannel>& channel,
                                      const std::shared_ptr<TellovantInvitePackage>& package,
                                      const std::shared_ptr<hostkit::ViewController>& viewController,
                                      SuccessBlock success, CancelBlock cancel, FailureBlock failure) override;

  bool usesInternalPresentation() const override;
  void internalPresentPluginWithInviteChannel(const std::shared_ptr<TellovantInviteChannel>& channel,
                                              const std::shared_ptr<TellovantInvitePackage>& package,
                                              const std::shared_ptr<hostkit::ViewController>& viewController,
                                              InternalSuccessBlock success,
                                              InternalCancelBlock cancel,
                                              InternalFailureBlock failure) override;
};

}  // namespace tellovant::ios
