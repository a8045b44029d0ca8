// Turns the yes-or-no InternetConnectivity question into change events. While started, a poller asks
// once every DELAY milliseconds (the wait goes through the SDK's Sleeper) and, whenever the answer
// differs from the last one, tells the listeners. Each start's round of polling runs on a pooled thread
// (ThreadPool), which stays for the next round instead of a thread being started per start. Every start begins from "not
// connected", so an existing connection is reported at the first poll. Listeners are held weakly (a
// listener nobody else holds is dropped) and are called on the poller thread, outside the lock, so a
// listener may stop the poller and remove itself from within its call.
//
// Thread-safety: every operation is safe from any thread. One lock guards the poller and the listener
// list; the last answer is atomic.
#pragma once

#include <cstdint>
#include <memory>

#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/network/internet_connectivity.h"
#include "sdk/internal/core/util/sleeper.h"

namespace tellovant::sdk::internal::core::network {

class Reachability {
 public:
  // Polling period in milliseconds.
  static constexpr int64_t DELAY = 1000;

  class OnInternetIsConnectedChangedListener {
   public:
    virtual ~OnInternetIsConnectedChangedListener() = default;
    virtual void onInternetIsConnectedChanged(bool connected) = 0;
  };

  // Polls `internetConnectivity` (required) and waits through the SDK's default sleeper.
  explicit Reachability(std::shared_ptr<InternetConnectivity> internetConnectivity);
  // The same, waiting through `sleeper`.
  Reachability(std::shared_ptr<InternetConnectivity> internetConnectivity,
               std::shared_ptr<util::Sleeper> sleeper);
  // Stops polling and waits for running rounds to end (at most one period), except one that calls it.
  ~Reachability();
  Reachability(const Reachability&) = delete;
  Reachability& operator=(const Reachability&) = delete;

  // Stops a running poller, forgets the last answer and starts a new poller whose first poll is now.
  void startNotifying();
  // Stops the poller, if one runs: a poll in progress finishes, no further poll starts. The last
  // answer is kept until the next start.
  void stopNotifying();
  // Appends `listener`, held weakly; adding it twice makes it be called twice. Null is ignored.
  void addOnIsConnectedChangedListener(const std::shared_ptr<OnInternetIsConnectedChangedListener>& listener);
  // Removes every entry of this very listener object.
  void removeOnIsConnectedChangedListener(
      const std::shared_ptr<OnInternetIsConnectedChangedListener>& listener);
  // The last answer seen; false at construction and after every start until a poll says otherwise.
  bool isConnected() const;

  static auto injection() {
    return component::describe<Reachability>().injectConstructor(component::param<InternetConnectivity>());
  }

 private:
  struct Poller;
  struct State;

  static void poll(const std::shared_ptr<State>& state, const std::shared_ptr<Poller>& poller);
  static void updateState(State& state, const Poller& poller);
  static void notifyListeners(State& state);

  const std::shared_ptr<State> state_;
};

}  // namespace tellovant::sdk::internal::core::network
