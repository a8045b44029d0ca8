// The stand-in for the application object's URL opening. Nothing is started on this machine (no
// browser, shell or program): the opener records every URL it is asked to open and answers through
// the completion, which runs later on the main queue. Whether an open succeeds, and whether some app
// answers a URL's scheme at all, is the handler's answer; without a handler a URL with a scheme opens
// and a relative one does not. Tests and the sample app
// read what was opened and set the handler. Thread-safe; the handler runs on the caller's thread,
// outside the opener's lock.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "hostkit/main_queue.h"
#include "hostkit/url.h"

namespace tellovant::hostkit {

class UrlOpener {
 public:
  using Completion = std::function<void(bool success)>;
  using Handler = std::function<bool(const Url& url)>;

  // The application's opener, answering on the process's main queue.
  static UrlOpener& shared();

  // An opener answering on `mainQueue`, which must outlive it.
  explicit UrlOpener(MainQueue& mainQueue) : mainQueue_(mainQueue) {}
  UrlOpener(const UrlOpener&) = delete;
  UrlOpener& operator=(const UrlOpener&) = delete;

  // Records `url`, asks the handler, and posts the answer to `completion` (when given) on the main queue.
  void openURL(const Url& url, Completion completion);
  // Records `url`, asks the handler and answers now.
  bool openURL(const Url& url);
  // Whether an app answers `url` (the handler's answer, as openURL would have it), without opening it
  // or recording it.
  bool canOpenURL(const Url& url) const;

  // The URLs asked for, oldest first.
  std::vector<std::string> openedUrls() const;
  // Forgets the recorded URLs and the handler.
  void reset();
  // Decides the answer of every later open; an empty handler gives the default back.
  void setHandler(Handler handler);

 private:
  MainQueue& mainQueue_;
  mutable std::mutex lock_;
  std::vector<std::string> opened_;  // guarded by lock_
  Handler handler_;                  // guarded by lock_
};

}  // namespace tellovant::hostkit
