/*
 * Keeps one process-wide flag for the mail account and passes the end of a scripted composition on
 * to the delegate.
 */
#include "hostkit/mail_compose_view_controller.h"

#include <atomic>

namespace tellovant::hostkit {

namespace {
std::atomic<bool>& mailAccount() {
  static std::atomic<bool> present{false};
  return present;
}
}  // namespace

bool MailComposeViewController::canSendMail() { return mailAccount().load(); }
void MailComposeViewController::setCanSendMail(bool canSend) { mailAccount().store(canSend); }

void MailComposeViewController::userFinishes(MailComposeResult result, std::optional<Error> error) {
  if (!finishesNow()) return;
  auto self = shared_from_this();  // the delegate may dismiss and drop the last other reference
  // The delegate is held weakly: when it is unset or gone, the result is dropped without notice.
  if (auto delegate = delegate_.lock()) delegate->mailComposeControllerDidFinish(*this, result, error);
}

}  // namespace tellovant::hostkit
