// The stand-in for the platform's mail composer: the app fills in a subject and a body (plain or
// HTML) and presents it; the user then sends, saves, cancels, or the sending fails. On this machine
// the user is scripted: a test or the sample app reads what was composed and calls userFinishes.
// Whether the device has a mail account at all is scripted too (none by default). Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "hostkit/error.h"
#include "hostkit/view_controller.h"

namespace tellovant::hostkit {

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

class MailComposeViewController;

class MailComposeDelegate {
 public:
  virtual ~MailComposeDelegate() = default;
  // The user finished; `error` is set for Failed. The composer stays presented: dismissing it is the
  // delegate's task.
  virtual void mailComposeControllerDidFinish(MailComposeViewController& controller, MailComposeResult result,
                                              const std::optional<Error>& error) = 0;
};

class MailComposeViewController final : public ViewController {
 public:
  // Whether the device can send mail (has an account); scripted, false unless set.
  static bool canSendMail();
  static void setCanSendMail(bool canSend);

  void setMailComposeDelegate(std::weak_ptr<MailComposeDelegate> delegate) { delegate_ = std::move(delegate); }
  void setSubject(std::string subject) { subject_ = std::move(subject); }
  void setMessageBody(std::string body, bool isHTML) {
    body_ = std::move(body);
    isHTML_ = isHTML;
  }

  const std::optional<std::string>& subject() const { return subject_; }
  const std::optional<std::string>& messageBody() const { return body_; }
  bool isBodyHTML() const { return isHTML_; }

  // Scripting: the user ends the composition with `result` (and `error` when it failed); the delegate
  // hears it at once.
  void userFinishes(MailComposeResult result, std::optional<Error> error = std::nullopt);

 private:
  std::weak_ptr<MailComposeDelegate> delegate_;
  std::optional<std::string> subject_;
  std::optional<std::string> body_;
  bool isHTML_ = false;
};

}  // namespace tellovant::hostkit
