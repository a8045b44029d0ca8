#include "sdk/internal/core/network/reachability.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/functional/reactive/error_stream.h"

namespace tellovant::sdk::internal::core::network {

using Listener = Reachability::OnInternetIsConnectedChangedListener;

// One poller thread and its flags. The thread object is joined or detached before the Poller goes.
struct Reachability::Poller {
  std::thread thread;
  std::atomic<bool> stopped{false};
  std::atomic<bool> finished{false};
};

// What the pollers share with the Reachability; outlives it while a poller thread still runs.
struct Reachability::State {
  State(std::shared_ptr<InternetConnectivity> connectivity, std::shared_ptr<util::Sleeper> sleeperOverride)
      : internetConnectivity(std::move(connectivity)), sleeper(std::move(sleeperOverride)) {}

  // The sleeper for the next wait; each poller holds its own reference for the wait.
  std::shared_ptr<util::Sleeper> currentSleeper() const { return sleeper ? sleeper : util::Sleeper::getDefault(); }

  const std::shared_ptr<InternetConnectivity> internetConnectivity;
  const std::shared_ptr<util::Sleeper> sleeper;  // null: the SDK's default sleeper
  std::atomic<bool> isConnected{false};

  std::mutex lock;
  std::vector<std::weak_ptr<Listener>> listeners;  // guarded by lock
  std::shared_ptr<Poller> poller;                  // the running one; guarded by lock
  std::vector<std::shared_ptr<Poller>> retired;    // stopped, thread not yet joined; guarded by lock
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
  std::vector<std::shared_ptr<Poller>> pollers;
  {
    std::lock_guard guard(state_->lock);
    if (state_->poller) {
      state_->poller->stopped = true;
      state_->retired.push_back(std::move(state_->poller));
    }
    pollers = std::move(state_->retired);
  }
  for (const auto& poller : pollers) {
    if (poller->thread.get_id() == std::this_thread::get_id()) {
      poller->thread.detach();  // destroyed from a listener call; the thread ends by itself
    } else if (poller->thread.joinable()) {
      poller->thread.join();
    }
  }
}

void Reachability::startNotifying() {
  std::vector<std::shared_ptr<Poller>> finished;
  {
    std::lock_guard guard(state_->lock);
    if (state_->poller) {
      state_->poller->stopped = true;
      state_->retired.push_back(std::move(state_->poller));
    }
    // Threads of earlier pollers that have ended are joined now, so they do not pile up.
    std::erase_if(state_->retired, [&](std::shared_ptr<Poller>& poller) {
      if (!poller->finished) return false;
      finished.push_back(std::move(poller));
      return true;
    });
    state_->isConnected = false;
    auto poller = std::make_shared<Poller>();
    poller->thread = std::thread([state = state_, poller] { poll(state, poller); });
    state_->poller = std::move(poller);
  }
  for (const auto& poller : finished) {
    if (poller->thread.joinable()) poller->thread.join();
  }
}

void Reachability::stopNotifying() {
  std::lock_guard guard(state_->lock);
  if (!state_->poller) return;
  state_->poller->stopped = true;
  state_->retired.push_back(std::move(state_->poller));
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
  while (!poller->stopped) {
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
  poller->finished = true;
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
