/*
 * Runs a polling loop with blocking waits on one thread and reports the outcome through one of two
 * stored blocks. checkWithCompletion moves the work to a worker thread, checkOnCurrentThread
 * stores the blocks and enters run directly. The loop uses up attemptsLeft_ and nothing resets it,
 * so an object serves a single check.
 */
#include "ios-library/Internal/ComponentProviders/Components/tus_ready_checker.h"

#include <utility>

#include "hostkit/http_client.h"
#include "sdk/internal/core/util/sleeper.h"
#include "sdk/internal/functional/reactive/single_thread_executor.h"

namespace tellovant::ios {

using sdk::internal::core::util::Sleeper;

std::shared_ptr<TUSReadyChecker> TUSReadyChecker::initWithURL(std::string url, int32_t numberOfAttempts) {
  return std::make_shared<TUSReadyChecker>(std::move(url), numberOfAttempts);
}

TUSReadyChecker::TUSReadyChecker(std::string url, int32_t numberOfAttempts)
    : url_(std::move(url)), attemptsLeft_(numberOfAttempts) {}

void TUSReadyChecker::checkWithCompletion(Completion completion, Failure failure) {
  sdk::internal::functional::reactive::SingleThreadExecutor worker;
  // The worker keeps running the queued task after the executor is dropped.
  worker.execute([self = shared_from_this(), completion = std::move(completion), failure = std::move(failure)] {
    // self keeps the checker alive until the check ends, even when the caller drops its pointer.
    // shared_from_this needs an object owned by a shared_ptr, which initWithURL provides.
    self->checkOnCurrentThread(completion, failure);
  });
  worker.shutdown();
}

void TUSReadyChecker::checkOnCurrentThread(Completion completion, Failure failure) {
  completion_ = std::move(completion);
  failure_ = std::move(failure);
  run();
}

void TUSReadyChecker::run() {
  const auto sleeper = Sleeper::getDefault();
  sleeper->sleep(FIRST_CHECK_DELAY);
  std::optional<UrlMap> urls;
  hostkit::Error error{std::string(ERROR_DOMAIN), 0, std::string(RESOURCE_NOT_READY)};
  try {
    hostkit::HttpClient client;
    for (;;) {
      const auto answer = client.send("GET", url_, {});
      if (answer.status == 200) {
        urls = createResultURLMap(answer.header(RESOURCE_HEADER));
        break;
      }
      // Only a 204 reaches the decrement: starting from 3, the counter goes 2, 1, 0 and the third
      // 204 ends the loop without another wait.
      if (answer.status != 204 || --attemptsLeft_ <= 0) break;
      sleeper->sleep(NEXT_CHECK_DELAY);
    }
  } catch (const std::exception& broken) {
    // A transport error, or a URL that is not http or https.
    error = hostkit::Error{std::string(hostkit::HttpClient::ERROR_DOMAIN), 0, broken.what()};
  }
  // An answer 200 without the header still counts as success, with an empty map. The blocks run
  // outside the try, so an exception from completion_ does not turn into a call of failure_.
  if (urls) {
    if (completion_) completion_(*urls);
  } else if (failure_) {
    failure_(error);
  }
}

TUSReadyChecker::UrlMap TUSReadyChecker::createResultURLMap(const std::optional<std::string>& header) {
  UrlMap urls;
  if (!header) return urls;
  std::string_view rest(*header);
  for (;;) {
    const auto bar = rest.find('|');
    // When no bar is left, substr takes the whole rest, so the last piece is parsed before the
    // loop ends.
    const std::string_view piece = rest.substr(0, bar);
    if (const auto equals = piece.find('='); equals != std::string_view::npos) {
      urls.insert_or_assign(std::string(piece.substr(0, equals)), std::string(piece.substr(equals + 1)));
    }
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  return urls;
}

}  // namespace tellovant::ios
