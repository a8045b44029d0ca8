// The stand-in for the platform's message (SMS) composer: subject, body and attachments, presented by
// the app; the user then sends, cancels, or the sending fails. The user is scripted (userFinishes), and
// so is what the device can do (send text, send attachments; both by default). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/view_controller.h"

namespace tellovant::hostkit {

enum class MessageComposeResult { Cancelled, Sent, Failed };

class MessageComposeViewController;

class MessageComposeDelegate {
 public:
  virtual ~MessageComposeDelegate() = default;
  // The user finished. The composer stays presented: dismissing it is the delegate's task.
  virtual void messageComposeViewControllerDidFinish(MessageComposeViewController& controller,
                                                     MessageComposeResult result) = 0;
};

class MessageComposeViewController final : public ViewController {
 public:
  struct Attachment {
    std::vector<uint8_t> data;
    std::string typeIdentifier;
    std::string filename;
  };

  // What the device can do; scripted, both true unless set.
  static bool canSendText();
  static bool canSendAttachments();
  static void setCapabilities(bool canSendText, bool canSendAttachments);

  void setMessageComposeDelegate(std::weak_ptr<MessageComposeDelegate> delegate) { delegate_ = std::move(delegate); }
  void setSubject(std::optional<std::string> subject) { subject_ = std::move(subject); }
  void setBody(std::optional<std::string> body) { body_ = std::move(body); }
  // Adds an attachment; false (nothing added) when the device cannot send attachments.
  bool addAttachmentData(std::vector<uint8_t> data, std::string typeIdentifier, std::string filename);

  const std::optional<std::string>& subject() const { return subject_; }
  const std::optional<std::string>& body() const { return body_; }
  const std::vector<Attachment>& attachments() const { return attachments_; }

  // Scripting: the user ends the composition with `result`; the delegate hears it at once.
  void userFinishes(MessageComposeResult result);

 private:
  std::weak_ptr<MessageComposeDelegate> delegate_;
  std::optional<std::string> subject_;
  std::optional<std::string> body_;
  std::vector<Attachment> attachments_;
};

}  // namespace tellovant::hostkit
