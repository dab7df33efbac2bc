/*
 * Moves work between threads through a mutex-guarded deque. Any thread pushes an entry and calls
 * wake_. The owner thread's Drain pops entries and runs them one at a time outside the lock. A
 * sending thread sleeps on handled_ until its done flag is set, by Drain after the work ran or by
 * Close when the entry is dropped. senders_ counts the threads still inside Invoke, and the
 * destructor waits for it to reach zero.
 */
#include "framework/message_queue.h"

namespace framework {

MessageQueue::MessageQueue(Handler handler, Wake wake)
    : handler_(std::move(handler)), wake_(std::move(wake)), owner_(std::this_thread::get_id()) {}

MessageQueue::~MessageQueue() {
  Close();
  // A released sender still has to take the lock to return: wait until it has left.
  std::unique_lock guard(lock_);
  handled_.wait(guard, [&] { return senders_ == 0; });
}

std::size_t MessageQueue::WaitingSenders() {
  std::lock_guard guard(lock_);
  return senders_;
}

bool MessageQueue::Send(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) {
  return Invoke([&] { handler_(message, wParam, lParam); });
}

void MessageQueue::Post(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) {
  PostWork([this, message, wParam, lParam] { handler_(message, wParam, lParam); });
}

bool MessageQueue::Invoke(const std::function<void()>& work) {
  // On the owner thread the work runs directly. Queuing it and waiting would block the only thread
  // that drains.
  if (IsOwnerThread()) {
    {
      std::lock_guard guard(lock_);
      if (closed_)
        return false;
    }
    work();
    return true;
  }
  bool done = false;
  std::unique_lock guard(lock_);
  if (closed_)
    return false;
  // The work lives on this thread's stack until the wait below ends.
  entries_.push_back({[&work] { work(); }, &done});
  ++senders_;
  wake_();
  // Spurious wakeups are ignored. Only this entry's own flag ends the wait.
  handled_.wait(guard, [&] { return done; });
  --senders_;
  handled_.notify_all();
  // A closed queue releases its senders without handling their messages.
  return !closed_;
}

void MessageQueue::PostWork(std::function<void()> work) {
  std::lock_guard guard(lock_);
  if (closed_)
    return;
  entries_.push_back({std::move(work), nullptr});
  wake_();
}

void MessageQueue::Drain() {
  for (;;) {
    Entry entry;
    {
      std::lock_guard guard(lock_);
      // Checked on each pass, so a Close made by an earlier entry stops the loop before the next
      // one runs.
      if (entries_.empty() || closed_)
        return;
      entry = std::move(entries_.front());
      entries_.pop_front();
    }
    // Runs without the lock, so the work may itself post, send or close the queue.
    entry.run();
    if (entry.done != nullptr) {
      std::lock_guard guard(lock_);
      *entry.done = true;
      handled_.notify_all();
    }
  }
}

void MessageQueue::Close() {
  std::lock_guard guard(lock_);
  if (closed_)
    return;
  closed_ = true;
  // Dropped sends are marked done so their senders wake. Invoke then sees closed_ and returns
  // false.
  for (Entry& entry : entries_) {
    if (entry.done != nullptr)
      *entry.done = true;
  }
  entries_.clear();
  handled_.notify_all();
}

}  // namespace framework
