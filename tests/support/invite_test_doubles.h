// Test doubles of the invite world: a channel plugin that reports what the test scripts and keeps
// what it was given, the host's invite callback, and a link handler that records what it opened.
// Thread-safe where the send's threads reach them (the plugin and the link handler).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sdk/internal/core/link_handler.h"
#include "sdk/invites/internal_invite_callback.h"
#include "sdk/invites/invite_channel.h"
#include "sdk/invites/invite_content_internal.h"
#include "sdk/invites/invite_callback.h"
#include "sdk/invites/shared_invite_channel_plugin.h"

namespace tellovant::test_support {

class RecordingLinkHandler final : public sdk::internal::core::LinkHandler {
 public:
  void openUrl(std::string_view url) override {
    std::lock_guard guard(lock_);
    opened_.emplace_back(url);
  }
  std::vector<std::string> opened() const {
    std::lock_guard guard(lock_);
    return opened_;
  }

 private:
  mutable std::mutex lock_;
  std::vector<std::string> opened_;
};

// A channel plugin that reports what the test asks for, and keeps what it was given.
class ScriptedPlugin final : public sdk::invites::SharedInviteChannelPlugin {
 public:
  enum class Report { COMPLETE, CANCEL, FAIL, NOTHING };

  struct Presented {
    std::shared_ptr<const sdk::invites::InviteContentInternal> content;
    std::optional<std::string> displayName;
    std::optional<std::string> inviteUrl;
    std::thread::id thread;
  };

  explicit ScriptedPlugin(Report firstReport = Report::COMPLETE) : report(firstReport) {}

  bool isAvailableForDevice(const std::shared_ptr<sdk::invites::InviteChannel>&) override { return available; }
  void openNativelyForPresentation(const std::shared_ptr<sdk::invites::InviteChannel>&,
                                   const std::shared_ptr<const sdk::invites::InviteContentInternal>& content,
                                   const std::optional<std::string>& displayName,
                                   const std::optional<std::string>& inviteUrl,
                                   std::shared_ptr<sdk::invites::InternalInviteCallback> callback) override {
    {
      std::lock_guard guard(lock_);
      presented_.push_back({content, displayName, inviteUrl, std::this_thread::get_id()});
      callback_ = callback;
    }
    presentedChanged_.notify_all();
    switch (report) {
      case Report::COMPLETE:
        callback->onComplete(properties);
        break;
      case Report::CANCEL:
        callback->onCancel(properties);
        break;
      case Report::FAIL:
        callback->onError(error, properties);
        break;
      case Report::NOTHING:
        break;
    }
    if (throwAfterwards) throw std::runtime_error("plugin crashed");
  }

  std::vector<Presented> presented() const {
    std::lock_guard guard(lock_);
    return presented_;
  }
  // Waits (at most ten seconds) until `count` invites were presented; whether they were.
  bool awaitPresentations(size_t count) const {
    std::unique_lock guard(lock_);
    return presentedChanged_.wait_for(guard, std::chrono::seconds(10), [&] { return presented_.size() >= count; });
  }
  // The callback of the last presentation, for reports made later.
  std::shared_ptr<sdk::invites::InternalInviteCallback> lastCallback() const {
    std::lock_guard guard(lock_);
    return callback_;
  }

  std::atomic<bool> available{true};
  Report report;
  std::optional<sdk::invites::InternalInviteCallback::Properties> properties;
  std::exception_ptr error;
  bool throwAfterwards = false;

 private:
  mutable std::mutex lock_;
  mutable std::condition_variable presentedChanged_;
  std::vector<Presented> presented_;
  std::shared_ptr<sdk::invites::InternalInviteCallback> callback_;
};

// Records the outcomes a host hears of its invites.
class HostInviteCallback final : public sdk::invites::InviteCallback {
 public:
  void onComplete() override { ++completed; }
  void onCancel() override { ++cancelled; }
  void onError(sdk::TellovantExceptionPtr error) override {
    failure = std::move(error);
    ++failed;
  }
  int outcomes() const { return completed + cancelled + failed; }

  int completed = 0;
  int cancelled = 0;
  int failed = 0;
  sdk::TellovantExceptionPtr failure;
};

}  // namespace tellovant::test_support
