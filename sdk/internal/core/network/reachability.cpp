#include "sdk/internal/core/network/reachability.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/process_exit.h"
#include "sdk/internal/functional/reactive/error_stream.h"
#include "sdk/internal/functional/reactive/thread_pool.h"

namespace tellovant::sdk::internal::core::network {

using Listener = Reachability::OnInternetIsConnectedChangedListener;

// One round of polling, from a start to the stop that ends it. Each round runs as one task on a pooled
// thread, so the thread outlives the round and serves the next one.
struct Reachability::Poller {
  std::atomic<bool> stopped{false};
  std::thread::id thread;  // the thread running the round, once it began; guarded by State::lock
};

// What the pollers share with the Reachability; outlives it while a round still runs.
struct Reachability::State {
  State(std::shared_ptr<InternetConnectivity> connectivity, std::shared_ptr<util::Sleeper> sleeperOverride)
      : internetConnectivity(std::move(connectivity)), sleeper(std::move(sleeperOverride)) {}

  // The sleeper for the next wait; each poller holds its own reference for the wait.
  std::shared_ptr<util::Sleeper> currentSleeper() const { return sleeper ? sleeper : util::Sleeper::getDefault(); }

  const std::shared_ptr<InternetConnectivity> internetConnectivity;
  const std::shared_ptr<util::Sleeper> sleeper;  // null: the SDK's default sleeper
  std::atomic<bool> isConnected{false};

  std::mutex lock;
  std::condition_variable roundEnded;
  std::vector<std::weak_ptr<Listener>> listeners;  // guarded by lock
  std::shared_ptr<Poller> poller;                  // the running one; guarded by lock
  std::vector<std::shared_ptr<Poller>> rounds;     // every round not yet ended; guarded by lock
};

Reachability::Reachability(std::shared_ptr<InternetConnectivity> internetConnectivity)
    : Reachability(std::move(internetConnectivity), nullptr) {}

Reachability::Reachability(std::shared_ptr<InternetConnectivity> internetConnectivity,
                           std::shared_ptr<util::Sleeper> sleeper)
    : state_(std::make_shared<State>(std::move(internetConnectivity), std::move(sleeper))) {
  if (!state_->internetConnectivity)
    throw exception::NullPointerException(std::string("internetConnectivity"));
}

Reachability::~Reachability() {
  std::unique_lock guard(state_->lock);
  if (state_->poller) state_->poller->stopped = true;
  state_->poller = nullptr;
  // A round that runs this very destructor (from a listener call) ends by itself afterwards.
  const auto self = std::this_thread::get_id();
  state_->roundEnded.wait(guard, [&] {
    return std::all_of(state_->rounds.begin(), state_->rounds.end(),
                       [&](const std::shared_ptr<Poller>& round) { return round->thread == self; });
  });
}

void Reachability::startNotifying() {
  std::lock_guard guard(state_->lock);
  if (state_->poller) state_->poller->stopped = true;
  state_->isConnected = false;
  auto poller = std::make_shared<Poller>();
  state_->rounds.push_back(poller);
  try {
    functional::reactive::ThreadPool::execute([state = state_, poller] { poll(state, poller); });
  } catch (...) {
    state_->rounds.pop_back();
    throw;
  }
  state_->poller = std::move(poller);
}

void Reachability::stopNotifying() {
  std::lock_guard guard(state_->lock);
  if (!state_->poller) return;
  state_->poller->stopped = true;
  state_->poller = nullptr;
}

void Reachability::addOnIsConnectedChangedListener(const std::shared_ptr<Listener>& listener) {
  if (!listener) return;
  std::lock_guard guard(state_->lock);
  state_->listeners.emplace_back(listener);
}

void Reachability::removeOnIsConnectedChangedListener(const std::shared_ptr<Listener>& listener) {
  std::lock_guard guard(state_->lock);
  std::erase_if(state_->listeners, [&](const std::weak_ptr<Listener>& entry) {
    auto held = entry.lock();
    return held != nullptr && held == listener;
  });
}

bool Reachability::isConnected() const { return state_->isConnected; }

void Reachability::poll(const std::shared_ptr<State>& state, const std::shared_ptr<Poller>& poller) {
  {
    std::lock_guard guard(state->lock);
    poller->thread = std::this_thread::get_id();
  }
  while (!poller->stopped && !util::ProcessExit::hasBegun()) {
    try {
      updateState(*state, *poller);
    } catch (...) {
      functional::reactive::ErrorStream::write(std::current_exception());
    }
    if (poller->stopped) break;
    try {
      state->currentSleeper()->sleep(std::chrono::milliseconds(DELAY));
    } catch (...) {
      functional::reactive::ErrorStream::write(std::current_exception());
    }
  }
  std::lock_guard guard(state->lock);
  std::erase(state->rounds, poller);
  state->roundEnded.notify_all();
}

void Reachability::updateState(State& state, const Poller& poller) {
  bool connected = false;
  try {
    connected = state.internetConnectivity->isInternetAvailable();
  } catch (...) {
    functional::reactive::ErrorStream::write(std::current_exception());
    return;  // the last answer stays
  }
  {
    // A poller stopped meanwhile leaves the answer to the next start.
    std::lock_guard guard(state.lock);
    if (poller.stopped || connected == state.isConnected) return;
    state.isConnected = connected;
  }
  notifyListeners(state);
}

void Reachability::notifyListeners(State& state) {
  std::vector<std::weak_ptr<Listener>> snapshot;
  {
    std::lock_guard guard(state.lock);
    std::erase_if(state.listeners, [](const std::weak_ptr<Listener>& entry) { return entry.expired(); });
    snapshot = state.listeners;
  }
  for (const auto& entry : snapshot) {
    if (auto listener = entry.lock()) {
      try {
        listener->onInternetIsConnectedChanged(state.isConnected);
      } catch (...) {
        functional::reactive::ErrorStream::write(std::current_exception());
      }
    }
  }
}

}  // namespace tellovant::sdk::internal::core::network
