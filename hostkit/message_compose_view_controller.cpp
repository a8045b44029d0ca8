/*
 * Keeps what the device can do in two process-wide flags shared by every composer, checks one of
 * them as each attachment is added, and hands the scripted result straight to the delegate.
 */
#include "hostkit/message_compose_view_controller.h"

#include <atomic>
#include <utility>

namespace tellovant::hostkit {

namespace {
std::atomic<bool> textAllowed{true};
std::atomic<bool> attachmentsAllowed{true};
}  // namespace

bool MessageComposeViewController::canSendText() { return textAllowed.load(); }
bool MessageComposeViewController::canSendAttachments() { return attachmentsAllowed.load(); }

void MessageComposeViewController::setCapabilities(bool canSendText, bool canSendAttachments) {
  // The flags are stored one after the other, so a reader on another thread can see the new text
  // flag beside the old attachment flag.
  textAllowed.store(canSendText);
  attachmentsAllowed.store(canSendAttachments);
}

bool MessageComposeViewController::addAttachmentData(std::vector<uint8_t> data, std::string typeIdentifier,
                                                     std::string filename) {
  if (!canSendAttachments()) return false;
  attachments_.push_back({std::move(data), std::move(typeIdentifier), std::move(filename)});
  return true;
}

void MessageComposeViewController::userFinishes(MessageComposeResult result) {
  if (!finishesNow()) return;
  auto self = shared_from_this();  // the delegate may dismiss and drop the last other reference
  // The locked pointer keeps the delegate alive through the call; if it is already gone, the
  // result is dropped.
  if (auto delegate = delegate_.lock()) delegate->messageComposeViewControllerDidFinish(*this, result);
}

}  // namespace tellovant::hostkit
