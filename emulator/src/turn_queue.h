// Turns at reading the bodies that went past their connection's share, so that however many arrive at
// once, the event loop reads only a few of them between any two events of the other connections. At
// most `turns` are held at once; a connection that asks while none is free waits, first come first
// served, and a turn given up goes to the one that waited the longest. Invariant: a turn is free only
// while nobody waits. Belongs to the event loop thread; the counts may be read from any thread.
#pragma once

#include <algorithm>
#include <atomic>
#include <list>
#include <utility>

namespace tellovant::emulator {

class TurnQueue {
 public:
  // One connection's place: none, waiting for a turn, or holding one. Released before it goes.
  class Ticket {
   public:
    virtual ~Ticket() = default;
    bool held() const { return state_ == State::kHeld; }

   protected:
    // A turn was given on to the ticket while it waited: it runs from release, so it must not call
    // back into the queue.
    virtual void granted() = 0;

   private:
    friend class TurnQueue;
    enum class State { kNone, kWaiting, kHeld };
    State state_ = State::kNone;
    std::list<Ticket*>::iterator place_;
  };

  explicit TurnQueue(std::size_t turns) : turns_(turns) {}
  TurnQueue(const TurnQueue&) = delete;
  TurnQueue& operator=(const TurnQueue&) = delete;

  // Gives `ticket` a turn when one is free (true), else queues it until a turn is given on to it. The
  // ticket must hold no turn and wait for none.
  bool ask(Ticket& ticket) {
    if (waiting_.empty() && held_ < turns_) {
      hold(ticket);
      return true;
    }
    ticket.state_ = Ticket::State::kWaiting;
    ticket.place_ = waiting_.insert(waiting_.end(), &ticket);
    ++waitingCount_;
    return false;
  }

  // Gives up the ticket's turn, or its place in the queue; a turn goes on to the ticket that waited the
  // longest. Nothing when it has neither.
  void release(Ticket& ticket) {
    const auto state = std::exchange(ticket.state_, Ticket::State::kNone);
    if (state == Ticket::State::kWaiting) {
      waiting_.erase(ticket.place_);
      --waitingCount_;
    }
    if (state != Ticket::State::kHeld) return;
    --held_;
    if (waiting_.empty()) return;
    Ticket& next = *waiting_.front();
    waiting_.pop_front();
    --waitingCount_;
    hold(next);
    next.granted();
  }

  std::size_t held() const { return held_; }
  std::size_t peak() const { return peak_; }
  std::size_t waiting() const { return waitingCount_; }

 private:
  void hold(Ticket& ticket) {
    ticket.state_ = Ticket::State::kHeld;
    peak_ = std::max(peak_.load(), ++held_);
  }

  const std::size_t turns_;
  std::list<Ticket*> waiting_;
  std::atomic<std::size_t> held_{0};
  std::atomic<std::size_t> peak_{0};
  std::atomic<std::size_t> waitingCount_{0};
};

}  // namespace tellovant::emulator
