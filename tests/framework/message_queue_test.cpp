/*
 * Tests a queue that hands messages and work from other threads to the thread that owns it. The
 * owner wakes when something is queued and runs Drain, which handles the queued items in the order
 * they came. Send blocks the sending thread until its message has been handled, except on the
 * owner's own thread, where it is handled at once. Close releases blocked senders with false and
 * drops everything queued afterwards.
 */
#include "framework/message_queue.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace framework {
namespace {

using namespace std::chrono_literals;

// The owner thread (the test) drains when woken, like a window's thread does.
struct Owner {
  std::vector<std::uint32_t> handled;
  std::atomic<int> wakes{0};
  // The handler records each message id, and the wake callback counts how often the queue asked
  // the owner to drain.
  MessageQueue queue{
      [this](std::uint32_t m, std::intptr_t, std::intptr_t) { handled.push_back(m); },
      [this] { ++wakes; }};

  // Drains every millisecond until done() holds or five seconds pass, so a broken queue fails the
  // test without hanging it.
  void DrainUntil(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + 5s;
    while (!done() && std::chrono::steady_clock::now() < until) {
      queue.Drain();
      std::this_thread::sleep_for(1ms);
    }
  }
};

TEST(MessageQueueTest, SendFromWorkerWaitsUntilTheOwnerHandledIt) {
  Owner owner;
  std::atomic<bool> returned{false};
  std::atomic<bool> result{false};
  std::thread worker([&] {
    result = owner.queue.Send(0x0BD0, 0, 0);
    returned = true;
  });
  while (owner.wakes == 0)
    std::this_thread::sleep_for(1ms);
  // Gives a wrongly returning Send 20 ms to show itself before the owner drains.
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(returned) << "the worker went on before the message was handled";
  owner.DrainUntil([&] { return returned.load(); });
  worker.join();
  EXPECT_TRUE(result);
  ASSERT_EQ(owner.handled.size(), 1u);
  EXPECT_EQ(owner.handled[0], 0x0BD0u);
}

TEST(MessageQueueTest, MessagesAndWorkKeepTheirOrder) {
  Owner owner;
  // Posts, posted work, a Send and an Invoke from one worker run in the order they were made, all
  // through one queue.
  std::thread worker([&] {
    owner.queue.Post(1, 0, 0);
    owner.queue.PostWork([&] { owner.handled.push_back(2); });
    owner.queue.Post(3, 0, 0);
    owner.queue.Send(4, 0, 0);
    EXPECT_TRUE(owner.queue.Invoke([&] { owner.handled.push_back(5); }));
  });
  owner.DrainUntil([&] { return owner.handled.size() == 5; });
  worker.join();
  EXPECT_EQ(owner.handled, (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
}

TEST(MessageQueueTest, SendOnTheOwnerThreadIsHandledAtOnce) {
  Owner owner;
  EXPECT_TRUE(owner.queue.Send(7, 0, 0));
  EXPECT_EQ(owner.handled, (std::vector<std::uint32_t>{7}));
  // No wake: a Send on the owner's thread never goes through the queue.
  EXPECT_EQ(owner.wakes, 0);
}

TEST(MessageQueueTest, ClosingReleasesWaitingSendersAndDropsLaterMessages) {
  Owner owner;
  std::atomic<int> released{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 3; ++i) {
    workers.emplace_back([&] {
      EXPECT_FALSE(owner.queue.Send(0x0BD2, 10, 0));
      ++released;
    });
  }
  // Waits until each of the three senders has queued its message and woken the owner, so Close
  // finds all three waiting.
  while (owner.wakes < 3)
    std::this_thread::sleep_for(1ms);
  owner.queue.Close();
  for (auto& w : workers)
    w.join();
  EXPECT_EQ(released, 3);
  EXPECT_TRUE(owner.handled.empty());
  // After Close, Send and Invoke fail at once, and posted items are not handled even when drained.
  owner.queue.Post(1, 0, 0);
  owner.queue.PostWork([&] { owner.handled.push_back(2); });
  EXPECT_FALSE(owner.queue.Send(3, 0, 0));
  EXPECT_FALSE(owner.queue.Invoke([&] { owner.handled.push_back(4); }));
  owner.queue.Drain();
  EXPECT_TRUE(owner.handled.empty());
}

TEST(MessageQueueTest, DestroyingTheQueueWaitsForReleasedSendersToLeave) {
  auto queue =
      std::make_unique<MessageQueue>([](std::uint32_t, std::intptr_t, std::intptr_t) {}, [] {});
  MessageQueue* raw = queue.get();
  std::atomic<bool> result{true};
  std::thread worker([&] { result = raw->Send(1, 0, 0); });
  // Waits until the worker is blocked inside Send before destroying the queue.
  while (raw->WaitingSenders() == 0)
    std::this_thread::yield();
  queue.reset();  // the sender still has to leave Send; the queue's lock must outlive it
  worker.join();
  EXPECT_FALSE(result);
}

}  // namespace
}  // namespace framework
