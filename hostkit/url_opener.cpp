/*
 * Records each URL it is asked to open and lets a replaceable handler decide the result. Both
 * openURL forms share the recording and the decision; the one with a completion posts the result,
 * already decided, to the main queue.
 */
#include "hostkit/url_opener.h"

#include <utility>

namespace tellovant::hostkit {

UrlOpener& UrlOpener::shared() {
  static auto& opener = *new UrlOpener(MainQueue::main());
  return opener;
}

void UrlOpener::openURL(const Url& url, Completion completion) {
  const bool success = openURL(url);
  if (completion) mainQueue_.post([completion = std::move(completion), success] { completion(success); });
}

bool UrlOpener::openURL(const Url& url) {
  {
    std::lock_guard guard(lock_);
    opened_.push_back(url.absoluteString());
  }
  return canOpenURL(url);
}

bool UrlOpener::canOpenURL(const Url& url) const {
  Handler handler;
  {
    std::lock_guard guard(lock_);
    // Copied so that the handler runs unlocked: it may call back into the opener, even to replace
    // itself.
    handler = handler_;
  }
  return handler ? handler(url) : url.scheme().has_value();
}

std::vector<std::string> UrlOpener::openedUrls() const {
  std::lock_guard guard(lock_);
  return opened_;
}

void UrlOpener::reset() {
  std::lock_guard guard(lock_);
  opened_.clear();
  handler_ = nullptr;
}

void UrlOpener::setHandler(Handler handler) {
  std::lock_guard guard(lock_);
  handler_ = std::move(handler);
}

}  // namespace tellovant::hostkit
