/*
 * A closure queue under one mutex and condition variable: any thread may push through Post,
 * PostWork, Send or Invoke, and RunUntil pops and runs the closures in arrival order on its
 * caller's thread. Send and Invoke block until their closure has run.
 */
#include "batch/message_loop.h"

#include <future>

namespace batch {

void MessageLoop::Enqueue(std::function<void()> item) {
  {
    std::lock_guard guard(lock_);
    queue_.push_back(std::move(item));
  }
  wake_.notify_one();
}

void MessageLoop::Post(const util::WorkerMessage& message) {
  Enqueue([this, message] {
    if (handler_)
      handler_(message);
  });
}

void MessageLoop::Send(const util::WorkerMessage& message) {
  Invoke([this, &message] {
    if (handler_)
      handler_(message);
  });
}

void MessageLoop::PostWork(std::function<void()> work) {
  Enqueue(std::move(work));
}

void MessageLoop::Invoke(std::function<void()> work) {
  std::promise<void> done;
  std::future<void> handled = done.get_future();
  // Capturing work and done by reference holds because Invoke waits below until this closure has
  // run.
  Enqueue([&work, &done] {
    work();
    done.set_value();
  });
  handled.wait();
}

void MessageLoop::RunUntil(const std::function<bool()>& done) {
  for (;;) {
    std::function<void()> item;
    {
      std::unique_lock guard(lock_);
      wake_.wait(guard, [&] { return !queue_.empty() || done(); });
      // The queue can be empty here only when done() held, so items already queued are run before
      // RunUntil returns.
      if (queue_.empty())
        return;
      item = std::move(queue_.front());
      queue_.pop_front();
    }
    item();
  }
}

}  // namespace batch
