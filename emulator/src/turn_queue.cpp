/*
 * Hands out a bounded number of turns: ask grants one at once or queues the ticket, and release
 * passes a freed turn straight to the front of the queue, so a newcomer cannot overtake a waiter.
 */
#include "emulator/src/turn_queue.h"

#include <algorithm>
#include <utility>

namespace tellovant::emulator {

bool TurnQueue::ask(Ticket& ticket, std::function<void()> granted) {
  if (waiting_.empty() && held_ < turns_) {
    hold(ticket);
    return true;
  }
  ticket.state_ = Ticket::State::kWaiting;
  ticket.granted_ = std::move(granted);
  ticket.place_ = waiting_.insert(waiting_.end(), &ticket);
  ++waitingCount_;
  return false;
}

void TurnQueue::release(Ticket& ticket) {
  const auto state = std::exchange(ticket.state_, Ticket::State::kNone);
  if (state == Ticket::State::kWaiting) {
    waiting_.erase(ticket.place_);
    --waitingCount_;
    ticket.granted_ = nullptr;
  }
  if (state != Ticket::State::kHeld) return;
  --held_;
  if (waiting_.empty()) return;
  Ticket& next = *waiting_.front();
  waiting_.pop_front();
  --waitingCount_;
  hold(next);
  // Runs last, when the counts and the ticket's state are settled, and is detached from the ticket
  // first.
  std::exchange(next.granted_, nullptr)();
}

void TurnQueue::hold(Ticket& ticket) {
  ticket.state_ = Ticket::State::kHeld;
  const std::size_t held = ++held_;
  peak_ = std::max(peak_.load(), held);
}

}  // namespace tellovant::emulator
